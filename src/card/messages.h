#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "addressbook/book_kind.h"
#include "addressbook/list_builder.h"
#include "card/sheet_fit.h"
#include "card/window.h"
#include "text/encoding.h"
#include "text/text_file.h"

namespace pomeki::card::messages {

// "「name」を開けませんでした（reason）" for a file that could not be read; limitBytes is the
// reader's limit, named when the file was too large.
std::u32string cannotOpen(const std::string& path, text::FileError error,
                          std::size_t limitBytes = 0);

// The adjustments, as typed in the 右へ and 下へ boxes, that keep a card on the postcard: the
// whole millimetres strictly inside the offsets' range.
std::u32string offSheet(const OffsetRange& range);

// "「name」を保存できませんでした（reason）" for an address list that could not be written.
std::u32string cannotSaveList(const std::string& path, text::FileError error);

// "「name」を書き込めませんでした（reason）" for an output file that could not be written whole.
std::u32string cannotWrite(const std::string& path, text::FileError error);

// The settings file could not be written.
std::u32string cannotSave(text::FileError error);

// "UTF-8 として読み込みました" for a file read as UTF-8 or UTF-16, or nothing for CP932 and ASCII.
std::u32string readAs(text::Encoding encoding);

// What an import from another address book did: "Google 連絡先から 120 件読み込みました", the
// contacts left out for want of an address, the notes of the report and an empty sender.
std::u32string imported(addressbook::BookKind kind, const addressbook::ImportReport& report);

// One line of the import report, for its dialog and for standard error: the addressee's list
// number ("003", or "除外" for a contact left out), the contact's name and the note.
std::u32string importReportLine(const addressbook::ImportNote& note);

// A list of numbers, the first few of them: "3, 7, 12 ほか".
std::u32string numberList(const std::vector<std::size_t>& numbers);

// "10枚を PomekiPDF に送りました": how many cards went to which printer or file.
std::u32string sent(const JobReport& job);

// The message with its earlier line about a job that was sent replaced by `sent`.
std::u32string withSent(std::u32string_view message, std::u32string_view sent);

// Joins two messages on two lines, leaving out an empty one.
std::u32string joined(std::u32string_view first, std::u32string_view second);

}  // namespace pomeki::card::messages
