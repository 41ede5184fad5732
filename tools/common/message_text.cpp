/*
 * Turns a name or an error number into text for a one-line message. Both name functions ask
 * NeedsQuoting first and share ShellQuoted, so a name is escaped the same way in either.
 */
#include "message_text.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace owtool {
namespace {

// Bytes from 0x80 up pass, so UTF-8 names stay readable.
bool BreaksTheLine(unsigned char c) { return c < 0x20 || c == 0x7F; }

bool NeedsQuoting(std::string_view name) {
  for (const char c : name) {
    if (BreaksTheLine(static_cast<unsigned char>(c))) return true;
  }
  return false;
}

std::string ShellQuoted(std::string_view name) {
  std::string quoted = "$'";
  for (const char c : name) {
    switch (c) {
      case '\n':
        quoted += "\\n";
        break;
      case '\t':
        quoted += "\\t";
        break;
      case '\r':
        quoted += "\\r";
        break;
      case '\\':
        quoted += "\\\\";
        break;
      case '\'':
        quoted += "\\'";
        break;
      default:
        if (BreaksTheLine(static_cast<unsigned char>(c))) {
          char escape[5];
          // Two digits even for a small byte, so that a shell keeps a following hex digit apart:
          // byte 0x01 then A gives \x01A.
          std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(c));
          quoted += escape;
        } else {
          quoted += c;
        }
    }
  }
  return quoted + "'";
}

}  // namespace

std::string PrintableName(std::string_view name) {
  return NeedsQuoting(name) ? ShellQuoted(name) : std::string(name);
}

std::string QuotedName(std::string_view name) {
  return NeedsQuoting(name) ? ShellQuoted(name) : "'" + std::string(name) + "'";
}

std::string Reason(int error) {
  // Copied at once, since a later strerror call may overwrite its text.
  std::string text = std::strerror(error);
  if (!text.empty())
    text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

}  // namespace owtool
