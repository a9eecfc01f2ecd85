#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "card/print_plan.h"
#include "card/sheet_fit.h"
#include "files/file_error.h"
#include "files/saved_file.h"
#include "formats/book_kind.h"
#include "list/list_builder.h"
#include "postcode/table_location.h"
#include "session/window.h"
#include "text/encoding.h"

namespace pomeki::card::messages {

// "「name」を開けませんでした（reason）" for a file that could not be read; limitBytes is the
// reader's limit, named when the file was too large. A load the user cancelled is no failure:
// "「name」の読み込みを中止しました".
std::u32string cannotOpen(const std::string& path, files::FileError error,
                          std::size_t limitBytes = 0);

// "「name」を開けませんでした（3 行目：…）" for a book file refused for what it holds.
std::u32string cannotOpenBook(const std::string& path, std::u32string_view problem);

// The adjustments, as typed in the 右へ and 下へ boxes, that put all of a card's ink on the
// postcard: the whole millimetres within the range, or that there are none.
std::u32string offSheet(const OffsetRange& range);

// How far a printed card's ink reaches past the printable area: "印刷できる範囲から下へ 2.4 mm
// はみ出します"; nothing when it does not.
std::u32string outsidePrintable(const Decision& decision);

// The warnings of a plan's cards whose ink reaches past the printable area, one line per card
// ("3: …"), the first few of them; nothing when there are none.
std::u32string outsidePrintableCards(const PrintPlan& plan);

// The question asked before a print whose plan has cards partly off the postcard; the answer
// that prints them is yes.
std::u32string partlyOffQuestion(const PrintPlan& plan, bool oneCard);

// "「name」を保存できませんでした（reason）" for an address list that could not be written.
std::u32string cannotSaveList(const std::string& path, files::FileError error);

// "「name」を書き込めませんでした（reason）" for an output file that could not be written whole.
std::u32string cannotWrite(const std::string& path, files::FileError error);

// "「name」を書き込めませんでした（PDFを仕上げられません：reason）": the PDF of a job could not be
// finished for a reason other than the disk's (`reason` in the finishing library's words).
std::u32string cannotFinishPdf(const std::string& path, const std::string& reason);

// A print job's own temporary file (the PDF before it is finished) could not be made or
// written: "「name」を書き込めませんでした（一時フォルダ：reason）" for a PDF file,
// "印刷できませんでした（一時フォルダ：reason）" for a queue (an empty path).
std::u32string cannotWriteJobFile(const std::string& pdfPath, files::FileError error);

// The settings file could not be written.
std::u32string cannotSave(files::FileError error);

// "UTF-8 として読み込みました" for a file read as UTF-8 or UTF-16, or nothing for CP932 and ASCII.
std::u32string readAs(text::Encoding encoding);

// The longest item of a message or report line, in characters: far more than any name or
// address, few enough that a line lays out at once.
inline constexpr std::size_t kLongestItem = 200;

// The text, or for a longer one its first kLongestItem characters, an ellipsis and its length:
// "…（60,000,000文字）", with its invisible characters written as their codes ("\x00",
// text::shownEscaped). Every item from a file that a message or report shows passes here, so
// that no line of the window or of standard error can grow with the file, be cut or be broken.
std::u32string bounded(std::u32string_view text);

// What an import from another address book did: "Google 連絡先の 3 件から宛名 2 件を読み込み
// ました", the contacts left out for want of an address, those that could not be read with
// their lines, how many notes the report has, and an empty sender.
std::u32string imported(addressbook::BookKind kind, const addressbook::ImportReport& report);

// One line of the import report, for its dialog and for standard error: the addressee's list
// number ("003", or "除外" for a contact left out, with its line), the contact's name (or the
// line of a contact that could not be read) and the note, each item bounded.
std::u32string importReportLine(const addressbook::ImportNote& note);

// A list of numbers, the first few of them: "3, 7, 12 ほか".
std::u32string numberList(const std::vector<std::size_t>& numbers);

// The first ten characters of a font's missing ones, with "…" when there are more; an invisible
// one as its code.
std::u32string shownCharacters(std::u32string_view characters);

// Why the one card of a print was not printed, or nothing when it was.
std::u32string cardNotPrinted(const PrintPlan& plan);

// The addressees of a range print that got no page, a line for each reason, or nothing.
std::u32string rangeNotPrinted(const PrintPlan& plan);

// Said of a card printed with a postcode the boxes may not show right (Decision::unusualPostcode).
inline constexpr std::u32string_view kUnusualPostcode =
    U"郵便番号が「123-4567」の形ではありません（印刷しました。確かめてください）";

// What the postal data says of a printed card's postcode, quoting the address as typed: "郵便番号
// 001-0930 は北海道札幌市北区新川の番号で、住所（北海道札幌市北区新川五…）と合いません。住所からは
// 001-0925", and likewise for a postcode that does not exist, a city's own, a business's own or
// one that cannot be checked; every postcode the address fits follows. Nothing for a card whose
// postcode was not found wrong.
std::u32string postcodeWarning(const Decision& decision);

// What the postcodes are checked against, on one line: the data's date in Japanese ("郵便番号の
// データ: 2022年5月4日"), with the table's path after it when `namePath` (pomeki-print --check);
// or that there is none (`error` empty), or that the table at `path` could not be read.
std::u32string postcodeData(std::string_view date, const std::string& path,
                            const std::string& error, bool namePath);

// Why the postcode table was not rebuilt into `destination` from the postal files, in two lines:
// the file named by its path as given, or the folder or file that could not be written and the
// system's reason; and that the table is as it was. Empty when it was rebuilt.
std::u32string postcodeRebuildProblem(const postcode::Rebuilt& rebuilt,
                                      const std::string& destination);
// That the table was rebuilt: its rows, the date of its data in Japanese, and where it is when
// `destination` is given.
std::u32string postcodeTableRebuilt(std::size_t rows, std::string_view date,
                                    const std::string& destination);

// The sender's names that the sender block cuts on a plan's printed cards, one line each and
// each once (the cards of a list share its sender): "差出人の名前「長谷川　美智子」は6文字までしか
// 入りません。「谷川　美智子」と印刷されます"; nothing when none is cut.
std::u32string senderNamesCut(const PrintPlan& plan);

// The cards of a print that printed but deserve a look, or nothing: for one card the note
// itself, for a range the addressees' numbers (and for postcodes the postal data disagrees
// with, the first few cards' warnings). Each sender name cut is said once.
std::u32string cardWarnings(const PrintPlan& plan);
std::u32string rangeWarnings(const PrintPlan& plan);

// "10枚を PomekiPDF に送りました": how many cards went to which printer or file.
std::u32string sent(const JobReport& job);

// The message with its earlier line about a job that was sent replaced by `sent`.
std::u32string withSent(std::u32string_view message, std::u32string_view sent);

// The message with its line `replaced` put in place of by `news`; `news` added on a line of its
// own when no line is `replaced`.
std::u32string replacedLine(std::u32string_view message, std::u32string_view replaced,
                            std::u32string_view news);

// The question before a job of several cards: "12枚を PomekiPDF に印刷します。よろしいですか？".
std::u32string cardsQuestion(std::size_t cards, std::u32string_view destination);

// "「name」を folder に保存しました" after an address list was saved.
std::u32string saved(const std::string& path);
// The adjustments a calibration reading set, the values first, as the small label shows its
// beginning: "右へ 1.5、下へ -1.5 mm にしました". The dialog showed them before and after.
std::u32string adjusted(std::u32string_view right, std::u32string_view down);

// The question before a file that changed on disk since it was read is written over, and what
// the label says when the answer is no.
std::u32string changedSinceRead(const std::string& path);
std::u32string notSavedChanged(const std::string& path);

// Why pomeki-print --mark-sent left a book as it was: the file changed on disk since it was
// read (or no longer reads as a book), or the marks would make it larger than `limitBytes`, the
// largest book this program opens.
std::u32string notMarkedChanged(const std::string& path);
std::u32string markedTooLarge(const std::string& path, std::size_t limitBytes);

// The question after a print of a book whether to mark its printed addressees sent in `year`,
// and what the label says once they are marked and the book saved.
std::u32string markSentQuestion(std::size_t count, int year);
std::u32string markedSent(std::size_t count, int year, const std::string& path);

// "読み込み中…" while an address file loads in the background.
inline constexpr std::u32string_view kLoading = U"読み込み中…";

// The endings of the lines that tell where a job sent to a queue stands when all is well.
inline constexpr std::u32string_view kJobWaiting = U" は印刷待ちです";
inline constexpr std::u32string_view kJobPrinting = U" は印刷中です";
inline constexpr std::u32string_view kJobDone = U" は印刷を終えました";

// Whether a line of a message tells what was done (a file read or saved, cards sent, a load
// under way) rather than what failed or needs the user: the window shows the first kind in its
// text colour and the failures in the message label's red.
bool confirms(std::u32string_view line);

// Joins two messages on two lines, leaving out an empty one.
std::u32string joined(std::u32string_view first, std::u32string_view second);

// "「name.bak」にバックアップを作れません（reason）" when what is in the backup's place (a link, a
// folder, another user's file) keeps a save from making it; the question whether to save
// without it; and what the label says when the answer is no.
std::u32string cannotBackUp(const std::string& backupPath, files::FileError why);
std::u32string saveWithoutBackupQuestion(const std::string& backupPath, files::FileError why);
std::u32string notSavedNoBackup(const std::string& backupPath, files::FileError why);

// After a print from another program's book, which has no file of this program's yet.
std::u32string markAfterSavingAsBook();

// "はがきデザインキットの住所録として「name」を folder に書き出しました" after a conversion wrote
// the address file in another program's format, named as `format` says.
std::u32string exported(const std::string& path, std::u32string_view format);

// "保存できない文字があります: …" when CP932 cannot hold `characters` (the first few named).
std::u32string unencodable(std::u32string_view characters);

// "3, 7 行目は項目が多すぎるため、メモにそのまま残しました": list lines kept whole in a book.
std::u32string keptWhole(const std::vector<std::size_t>& lines);

// The lines of what a conversion could not hold, the first `shown` of them, and how many more.
std::u32string notHeld(const std::vector<std::u32string>& notes, std::size_t shown);

// "2026年12月13日 10:05": a file's modification time (nanoseconds since the epoch), local time.
std::u32string fileTime(long long modified);

// The question before a book is put back to its backup, naming both versions by their times;
// what the label says once it is, and why it was not.
std::u32string restoreQuestion(const std::string& path, long long fileModified,
                               long long backupModified);
std::u32string restored(const std::string& path, long long backupModified);
std::u32string notRestored(const std::string& path, const files::SaveOutcome& outcome);

}  // namespace pomeki::card::messages
