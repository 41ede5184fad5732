/*
 * Carries one input from its detection verdict to a Report, trying the cheapest exits first. With
 * --detect the verdict is all that is produced; otherwise an unchanged input found in the previous
 * manifest returns its old outcome, and a non-document under --strict is skipped. What remains is
 * run through the filter module into a renderer, whose text goes to a file or to standard output.
 * The SHA-256 worked out for the resume check is handed on to the new manifest entry, so it is not
 * computed twice. Failures travel as Outcome values, and trouble with writing the manifest only
 * adds a warning.
 */
#include "convert_input.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <iostream>
#include <memory>

#include "atomic_output.h"
#include "message_text.h"
#include "owhost/convert.h"

namespace owconvert {
namespace {

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time during a conversion cannot distort the
// figure.
double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Where the data ended, for the message: the reader's offset, which may lie
// past the end of a short document (the module goes on to where a block
// would start), is held to the document's size. Past 4 GiB the module's
// offsets wrap, and the size says nothing about them.
std::string EndedEarlyMessage(uint32_t end_offset, uint64_t size) {
  // For example, a stop 100 bytes past the 4 GiB mark arrives here as offset 100, so clamping it
  // to the size would prove nothing.
  if (size > UINT32_MAX) {
    return "ended early at offset " + std::to_string(end_offset) +
           " (the filter counts offsets modulo 4 GiB); the output holds what was decoded "
           "before it";
  }
  // With a document of 1000 bytes and a reported offset of 1536, the message says 1000. The
  // explicit uint64_t is needed because the two arguments differ in type.
  return "ended early at offset " + std::to_string(std::min<uint64_t>(end_offset, size)) +
         "; the output holds what was decoded before it";
}

owhost::ConvertOptions KitOptions(const Settings& settings) {
  owhost::ConvertOptions options;
  options.session.read_buffer_kb = settings.buffer_kb;
  options.session.stop = owhost::StopPolicy::Never();
  options.keep_checkpoints = false;
  return options;
}

// Compares device and inode rather than names, so a symbolic or hard link to the document is
// recognised too. An output that does not exist yet makes stat fail, which counts as no match, as
// does a source without an identity.
bool IsAt(const InputSource& source, const std::string& path) {
  struct stat info {};
  return source.identity && stat(path.c_str(), &info) == 0 &&
         std::pair(info.st_dev, info.st_ino) == *source.identity;
}

// Doubts about a document that passes: a header or footer without its
// block end, whose text the decoder reads on into the next block.
std::vector<std::string> SectionWarnings(const InputSource& source) {
  std::vector<std::string> warnings;
  // Only kMissing gives a warning; any other result for a section passes in silence.
  const owformat::SectionEnds ends =
      owformat::FindSectionEnds(source.prefix, source.size);
  if (ends.header == owformat::SectionEnd::kMissing) {
    warnings.emplace_back(
        "the header has no block end; its text runs on into the footer");
  }
  if (ends.footer == owformat::SectionEnd::kMissing) {
    warnings.emplace_back("the footer has no block end; its text runs on into the body");
  }
  return warnings;
}

// Converts the document into its output.
Outcome Convert(const RunContext& context, const InputPlace& place, InputSource& source) {
  const Settings& settings = context.settings;
  try {
    std::unique_ptr<owtool::AtomicOutput> file;
    // This must come before the output is created, so that a refused output is never opened.
    if (!place.output.empty() && IsAt(source, place.output)) {
      return {InputStatus::kFailed,
              "the output " + owtool::PrintableName(place.output) +
                  " would replace the document itself",
              {}};
    }
    if (!place.output.empty()) {
      // --out-dir makes the directories it needs; -o writes into one that
      // exists, as owwrite does.
      std::string error;
      file = owtool::AtomicOutput::Create(place.output, error,
                                          settings.out_dir.empty()
                                              ? owtool::AtomicOutput::Parents::kMustExist
                                              : owtool::AtomicOutput::Parents::kCreate);
      if (!file) return {InputStatus::kFailed, error, {}};
    }
    std::ostream& out = file ? file->stream() : std::cout;

    // The settings are shared by the whole run, so the title of this one input goes into a copy.
    owrender::RenderOptions render = settings.render;
    if (!place.title.empty()) render.title = place.title;
    const auto renderer = owrender::MakeRenderer(settings.format, render, out);
    // The module pulls bytes through source.io while the renderer behind the sink writes to `out`,
    // so the text is produced during this call.
    const owhost::ConvertReport report = owhost::Convert(
        context.module, source.io, renderer->sink(), KitOptions(settings));
    renderer->Finish();

    if (file) {
      // Commit comes after Finish, so that whatever Finish still writes is part of the file. An
      // exception thrown earlier skips it.
      if (std::string error = file->Commit(); !error.empty())
        return {InputStatus::kFailed, error, {}};
    } else if (!out.flush()) {
      return {InputStatus::kFailed, "cannot write standard output", {}};
    }
    // Checked only after the commit or flush: a document that ends early keeps its output and is
    // reported as kEndedEarly, not as a failure.
    if (report.status != owhost::ReadStatus::kComplete) {
      Outcome outcome{InputStatus::kEndedEarly,
                      EndedEarlyMessage(report.end_offset, source.size),
                      {}};
      // Follows the same rule as the message, so the manifest and the text give the same offset.
      outcome.end_offset = source.size > UINT32_MAX
                               ? report.end_offset
                               : std::min<uint64_t>(report.end_offset, source.size);
      return outcome;
    }
    return {InputStatus::kConverted, {}, {}};
  } catch (const std::exception& error) {
    // Turns an exception into the outcome of this input, so that the caller still gets a report
    // for it.
    return {InputStatus::kFailed, error.what(), {}};
  }
}

// --resume: the outcome recorded for the input, when an earlier run
// finished it and it has not changed since.
std::optional<Outcome> DoneBefore(const RunContext& context, const InputPlace& place,
                                  InputSource& source, std::string& hash) {
  if (context.previous == nullptr) return std::nullopt;
  const auto it = context.previous->entries.find(EntryKey(place.path, place.member));
  if (it == context.previous->entries.end()) return std::nullopt;
  const ManifestEntry& entry = it->second;
  // A failure may have been passing (a full disk): it is tried again.
  if (entry.status == InputStatus::kFailed || entry.size != source.size ||
      entry.mtime != place.mtime) {
    return std::nullopt;
  }
  // Hashing is left until size and time agree, because it may mean reading the whole input. The
  // value goes back through `hash` even when it does not match, and HandleInput then reuses it.
  hash = source.hash();
  // An empty hash never matches, not even an empty one in the manifest, as UnreadInput records for
  // its inputs.
  if (hash.empty() || hash != entry.sha256) return std::nullopt;
  Outcome outcome{entry.status, entry.message, entry.warnings};
  outcome.done_before = true;
  return outcome;
}

// Leaves end_offset at its default; HandleInput fills it in afterwards.
ManifestEntry EntryFor(const InputPlace& place, uint64_t size, const Outcome& outcome,
                       std::string hash, double seconds, const std::string& output) {
  ManifestEntry entry;
  entry.path = place.path;
  entry.member = place.member;
  entry.size = size;
  entry.mtime = place.mtime;
  entry.sha256 = std::move(hash);
  entry.status = outcome.status;
  entry.message = outcome.message;
  entry.warnings = outcome.warnings;
  entry.output = output;
  entry.seconds = seconds;
  return entry;
}

// The entry is already built when Append fails, so the warning reaches the report but not the
// manifest.
void Record(RunContext& context, const ManifestEntry& entry, Outcome& outcome) {
  if (context.manifest == nullptr) return;
  if (std::string error = context.manifest->Append(entry); !error.empty()) {
    outcome.warnings.push_back(error);
  }
}

std::string Reason(const owformat::Detection& detection) {
  return "not an OfficeWriter document (" + detection.reason + ")";
}

}  // namespace

std::string NotADocumentLine(const std::string& name, const std::string& reason) {
  return owtool::PrintableName(name) + ": not an OfficeWriter document (" + reason + ")";
}

Report UnreadInput(RunContext& context, const InputPlace& place, uint64_t size,
                   InputStatus status, std::string message) {
  Report report{place.name, place.output, {status, std::move(message), {}}, place.named};
  report.member = place.member.has_value();
  // The empty hash keeps a later --resume from taking this input as done, even when its status is
  // kSkipped.
  Record(context, EntryFor(place, size, report.outcome, {}, 0, {}), report.outcome);
  return report;
}

Report HandleInput(RunContext& context, const InputPlace& place, InputSource& source,
                   const owformat::Detection& detection) {
  const Settings& settings = context.settings;
  Report report{place.name, place.output, {}, place.named};
  report.member = place.member.has_value();
  // Returns before the resume check and the manifest, so judging an input leaves no entry.
  // kConverted here means only that it is a document.
  if (settings.detect) {
    report.outcome.status =
        detection.is_document ? InputStatus::kConverted : InputStatus::kSkipped;
    report.detect_line = detection.is_document
                             ? owtool::PrintableName(place.name) +
                                   ": OfficeWriter document (score " +
                                   std::to_string(detection.score) + ")"
                             : NotADocumentLine(place.name, detection.reason);
    return report;
  }
  // Started before the resume check, so the recorded seconds include the hashing done there.
  const Clock::time_point start = Clock::now();
  std::string hash;
  // An input already done gets no new manifest line in this run.
  if (std::optional<Outcome> done = DoneBefore(context, place, source, hash)) {
    report.outcome = std::move(*done);
    return report;
  }
  std::string output;
  if (!detection.is_document && settings.strict) {
    report.outcome = {
        InputStatus::kSkipped,
        Reason(detection) + (place.named ? "; not converted (--strict)" : ""),
        {}};
    // Only an input with `named` set is reported aloud when --strict skips it.
    report.quiet = !place.named;
  } else {
    report.outcome = Convert(context, place, source);
    // A failed conversion is recorded with an empty output, so the manifest does not point to a
    // file that was not completed.
    if (report.outcome.status != InputStatus::kFailed) output = place.output;
    std::vector<std::string> doubts =
        detection.is_document
            ? SectionWarnings(source)
            : std::vector<std::string>{Reason(detection) + "; converted all the same"};
    // Doubts about the input go ahead of the conversion's own warnings, and are added even if the
    // conversion failed.
    report.outcome.warnings.insert(report.outcome.warnings.begin(), doubts.begin(),
                                   doubts.end());
  }
  if (context.manifest != nullptr) {
    // Still empty unless DoneBefore got as far as hashing; without a manifest the hash is not
    // needed here at all.
    if (hash.empty()) hash = source.hash();
    ManifestEntry entry =
        EntryFor(place, source.size, report.outcome, hash, SecondsSince(start), output);
    entry.end_offset = report.outcome.end_offset;
    Record(context, entry, report.outcome);
  }
  return report;
}

}  // namespace owconvert
