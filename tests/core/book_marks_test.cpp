#include "book/book_marks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "book/book_file.h"
#include "text/csv_rows.h"
#include "text/encoding.h"

using namespace pomeki;
using address::Mark;

namespace {

const std::string kBom = "\xEF\xBB\xBF";

// A book as people's files hold it: blanks around cells and around a header name, quoted cells
// (one over two lines, one with a doubled quote), a blank line, a column of another program, a
// mark already there and a record shorter than the header.
const std::string kBook = kBom +
                          "番号,区分,姓,郵便番号, 2027送 ,電話\r\n"
                          "1,差出人,甲,184-0013,,\r\n"
                          "\r\n"
                          "2,, 山田 ,\"100-0001\",  ,\"03,1234\"\r\n"
                          "3,,\"鈴\"\"木\",100-0002,済,\"内線\r\n12\"\r\n"
                          "4,,佐藤,100-0003\r\n";

struct MarkCase {
  std::string name;
  std::string before;
  int year;
  std::vector<std::size_t> places;
  std::string after;
};

void PrintTo(const MarkCase& c, std::ostream* out) { *out << c.name; }

class BookMarkBytes : public testing::TestWithParam<MarkCase> {};

// Only the marks' cells change (and a new column's name and cells come in); every other byte,
// in UTF-8 as in UTF-16 of either order, stays as it was.
TEST_P(BookMarkBytes, ChangeOnlyTheMarksInTheFilesOwnEncoding) {
  const MarkCase& c = GetParam();
  const address::MarkedFile utf8 = address::withMarks(c.before, c.year, Mark::Sent, c.places);
  ASSERT_EQ(utf8.error, files::FileError::None);
  EXPECT_EQ(utf8.bytes, c.after);
  EXPECT_TRUE(address::bookFromBytes(utf8.bytes).ok());

  // The same book in UTF-16: its bytes are those of the same marks.
  const auto utf16 = [](const std::string& bytes, bool bigEndian) {
    const std::string_view body = std::string_view(bytes).substr(bytes.starts_with(kBom) ? 3 : 0);
    return std::string(bigEndian ? "\xFE\xFF" : "\xFF\xFE") + text::utf8ToUtf16(body, bigEndian);
  };
  for (const bool bigEndian : {false, true}) {
    const address::MarkedFile marked =
        address::withMarks(utf16(c.before, bigEndian), c.year, Mark::Sent, c.places);
    ASSERT_EQ(marked.error, files::FileError::None);
    EXPECT_EQ(marked.bytes, utf16(c.after, bigEndian)) << (bigEndian ? "big" : "little");
  }
}

INSTANTIATE_TEST_SUITE_P(
    , BookMarkBytes,
    testing::Values(MarkCase{"AColumnThereTakesTheMarksInItsCells",
                             kBook,
                             2027,
                             {1, 2, 3},
                             kBom + "番号,区分,姓,郵便番号, 2027送 ,電話\r\n"
                                    "1,差出人,甲,184-0013,,\r\n"
                                    "\r\n"
                                    "2,, 山田 ,\"100-0001\",○,\"03,1234\"\r\n"
                                    "3,,\"鈴\"\"木\",100-0002,済,\"内線\r\n12\"\r\n"
                                    "4,,佐藤,100-0003,○\r\n"},
                    MarkCase{"ANewColumnComesLastWithACellInEveryRecord",
                             kBook,
                             2028,
                             {2, 3},
                             kBom + "番号,区分,姓,郵便番号, 2027送 ,電話,2028送\r\n"
                                    "1,差出人,甲,184-0013,,,\r\n"
                                    "\r\n"
                                    "2,, 山田 ,\"100-0001\",  ,\"03,1234\",\r\n"
                                    "3,,\"鈴\"\"木\",100-0002,済,\"内線\r\n12\",○\r\n"
                                    "4,,佐藤,100-0003,,,○\r\n"},
                    MarkCase{"ANewColumnComesBeforeEmptyNamesAtTheEnd",
                             "番号,姓,郵便番号,,\n1,山田,100-0001,,\n2,鈴木,100-0002\n",
                             2027,
                             {0},
                             "番号,姓,郵便番号,2027送,,\n1,山田,100-0001,○,,\n2,鈴木,100-0002,\n"},
                    MarkCase{"CarriageReturnsAndNoLastLineEnd",
                             "番号,姓,郵便番号\r1,山田,1\r2,鈴木,2",
                             2027,
                             {1},
                             "番号,姓,郵便番号,2027送\r1,山田,1,\r2,鈴木,2,○"}),
    [](const testing::TestParamInfo<MarkCase>& info) { return info.param.name; });

// Each field's span is its bytes as written, whatever the parser made of them.
TEST(CsvSpans, AreEachFieldAsWritten) {
  const std::string text =
      " a ,\"b,\"\"c\"\"\" , d\"e\r\n"
      "\r\n"
      "\"f\r\ng\",,h\r"
      "i";
  std::vector<std::vector<std::string>> fields;
  text::CsvReader reader;
  reader.onSpans = [&](const std::vector<text::CsvSpan>& spans) {
    std::vector<std::string>& record = fields.emplace_back();
    for (const text::CsvSpan& span : spans) {
      record.emplace_back(text.substr(span.begin, span.end - span.begin));
    }
  };

  text::readCsvRecords(text, reader);

  EXPECT_EQ(fields, (std::vector<std::vector<std::string>>{
                        {" a ", "\"b,\"\"c\"\"\" ", " d\"e"}, {"\"f\r\ng\"", "", "h"}, {"i"}}));
}

// Bytes that no longer read as a book (changed since they were read) get no marks; a book past
// the size limit is refused through pomeki-print (BatchPrintTest).
TEST(BookMarks, AreNotMadeInBytesThatAreNoBook) {
  const address::MarkedFile marked =
      address::withMarks("番号,姓\r\n1,\"山田\r\n", 2027, Mark::Sent, {0});

  EXPECT_EQ(marked.error, files::FileError::Other);
  EXPECT_TRUE(marked.bytes.empty());
}

// Places taken in an earlier read of the book stand for the same entries only when nothing but
// marks changed since: another run's marks are kept beside this one's, an edit or a move of an
// entry refuses the marks.
TEST(BookMarks, TakenFromAnEarlierReadNeedTheSameEntriesThere) {
  const std::string read = kBom + "番号,姓,2026送\r\n1,甲,\r\n2,乙,\r\n";
  const address::AddressBook takenFrom = address::bookFromBytes(read).book;
  struct Case {
    const char* name;
    std::string now;
    files::FileError error;
    std::string after;
  } cases[] = {
      {"unchanged", read, files::FileError::None,
       kBom + "番号,姓,2026送,2027送\r\n1,甲,,\r\n2,乙,,○\r\n"},
      {"another run's marks", kBom + "番号,姓,2026送\r\n1,甲,○\r\n2,乙,○\r\n",
       files::FileError::None, kBom + "番号,姓,2026送,2027送\r\n1,甲,○,\r\n2,乙,○,○\r\n"},
      {"an entry edited", kBom + "番号,姓,2026送\r\n1,甲,\r\n2,丙,\r\n", files::FileError::Changed,
       ""},
      {"an entry put before", kBom + "番号,姓,2026送\r\n3,丙,\r\n1,甲,\r\n2,乙,\r\n",
       files::FileError::Changed, ""},
      {"the entry gone", kBom + "番号,姓,2026送\r\n1,甲,\r\n", files::FileError::Changed, ""},
  };
  for (const Case& c : cases) {
    const address::MarkedFile marked = address::withMarks(c.now, 2027, Mark::Sent, {1}, &takenFrom);
    EXPECT_EQ(marked.error, c.error) << c.name;
    EXPECT_EQ(marked.bytes, c.after) << c.name;
  }
}

}  // namespace
