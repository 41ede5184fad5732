// Pieces of the one-line messages the tools print: file names that cannot
// break a line, and system error reasons in the tools' own lower case.
#ifndef OWTOOL_MESSAGE_TEXT_H
#define OWTOOL_MESSAGE_TEXT_H

#include <string>
#include <string_view>

namespace owtool {

// The name as it is when every byte of it prints on one line; otherwise in
// the shell's $'...' quoting, with \n, \t, \xHH and the like for the bytes
// that do not (so "a\nb" becomes $'a\nb', which a shell reads back as the
// same name).
std::string PrintableName(std::string_view name);

// The name in single quotes; one that needs $'...' quoting gets that instead.
std::string QuotedName(std::string_view name);

// strerror(error) starting in lower case: "no such file or directory".
std::string Reason(int error);

}  // namespace owtool

#endif  // OWTOOL_MESSAGE_TEXT_H
