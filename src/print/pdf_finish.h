#pragma once

#include <string>

namespace pomeki::print {

// Rewrites a PDF that Qt wrote into `out`: every page gets the paper's exact size in points
// (Qt rounds page sizes to whole points) with its top-left corner where Qt put it, so every
// position measured from the corner stays as drawn; and the file is packed with object streams
// and a compressed cross-reference table. The document's title (UTF-8) is written anew: Qt
// leaves a carriage-return byte of the UTF-16 text unescaped, which readers take for a line
// feed (名, U+540D, came back as 吊). False, with the reason, when either file fails.
bool finishPdf(const std::string& in, const std::string& out, double widthMm, double heightMm,
               const std::string& title, std::string& error);

// The same, written to an open descriptor (a file that has no name yet) from its position on;
// the descriptor stays open. A write that the disk could not take is a failure, never a short
// file.
bool finishPdf(const std::string& in, int out, double widthMm, double heightMm,
               const std::string& title, std::string& error);

}  // namespace pomeki::print
