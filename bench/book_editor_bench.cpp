// The address book editor on a book of 10,000 entries: opening it, a keystroke in the search
// box, a sort, and a keystroke in the form until the preview is painted again.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "book/book_file.h"
#include "ui/book_editor.h"
#include "ui/main_window.h"
#include "ui/preview_panel.h"

using namespace pomeki;

namespace {

constexpr std::size_t kEntries = 10'000;

// A book of invented people with every field filled and two years of marks.
address::AddressBook inventedBook() {
  static constexpr const char* kFamilies[] = {"佐藤", "鈴木", "高橋", "田中", "伊藤", "渡辺",
                                              "山本", "中村", "小林", "加藤", "吉田", "山田"};
  static constexpr const char* kReadings[] = {"さとう",   "すずき",   "たかはし", "たなか",
                                              "いとう",   "わたなべ", "やまもと", "なかむら",
                                              "こばやし", "かとう",   "よしだ",   "やまだ"};
  static constexpr const char* kGiven[] = {"太郎", "花子", "一郎", "美咲", "健", "陽菜", "翔"};
  address::AddressBook book = address::AddressBook::withAllColumns();
  for (std::size_t i = 0; i < kEntries; ++i) {
    using address::Field;
    address::BookEntry e;
    e.id = static_cast<long long>(i + 1);
    e[Field::Id] = std::to_string(i + 1);
    e[Field::Role] = i == 0 ? "差出人" : "宛先";
    e[Field::Family] = kFamilies[(i * 7) % 12];
    e[Field::Given] = kGiven[(i * 3) % 7];
    e[Field::FamilyReading] = kReadings[(i * 7) % 12];
    e[Field::Honorific] = "様";
    e[address::jointGiven(0)] = i % 4 == 0 ? "花子" : "";
    e[Field::Postcode] = std::to_string(100 + i % 900) + "-" + std::to_string(1000 + i % 9000);
    e[Field::Prefecture] = i % 2 == 0 ? "東京都" : "大阪府";
    e[Field::City] = i % 2 == 0 ? "千代田区" : "大阪市北区";
    e[Field::Street] = "丸の内" + std::to_string(i % 9 + 1) + "-" + std::to_string(i % 30 + 1);
    e[Field::Building] = i % 3 == 0 ? "みなとタワー" + std::to_string(i % 40 + 1) + "03号室" : "";
    e[Field::Groups] = i % 3 == 0 ? "親戚;友人" : "会社";
    e[Field::Memo] = "毎年写真入りの年賀状をくれる";
    book.entries.push_back(std::move(e));
    address::BookEntry& added = book.entries.back();
    if (i % 2 == 0) book.setMark(added, 2026, address::Mark::Sent);
    if (i % 10 == 0) book.setMark(added, 2027, address::Mark::Mourning, "祖父");
  }
  return book;
}

QTemporaryDir& folder() {
  static QTemporaryDir dir;
  return dir;
}

// The main window with the book open, as after opening its file.
std::unique_ptr<ui::Form1> windowWithBook() {
  static const address::AddressBook book = inventedBook();
  auto window = std::make_unique<ui::Form1>();
  const std::string path = folder().filePath(QStringLiteral("book.csv")).toStdString();
  window->setOpenBook(
      std::make_unique<card::OpenBook>(card::OpenBook{path, book, files::stampOf(path), path}));
  return window;
}

void BM_OpenEditor(benchmark::State& state) {
  auto window = windowWithBook();
  for (auto _ : state) {
    window->editBook();
    ui::BookEditor* editor = window->bookEditor();
    QApplication::processEvents();  // shown and painted
    state.PauseTiming();
    delete editor;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenEditor)->Unit(benchmark::kMillisecond);

void BM_SearchKeystroke(benchmark::State& state) {
  auto window = windowWithBook();
  window->editBook();
  ui::BookEditor* editor = window->bookEditor();
  auto* search = editor->findChild<QLineEdit*>(QStringLiteral("bookSearch"));
  QApplication::processEvents();
  // One character typed and taken back in turn: 田 matches a third of the book, 田中 a twelfth.
  search->setText(QStringLiteral("田"));
  bool longer = true;
  for (auto _ : state) {
    search->setText(longer ? QStringLiteral("田中") : QStringLiteral("田"));
    longer = !longer;
    QApplication::processEvents();
  }
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

void BM_Sort(benchmark::State& state) {
  auto window = windowWithBook();
  window->editBook();
  ui::BookEditor* editor = window->bookEditor();
  auto* table = editor->findChild<QTableView*>(QStringLiteral("bookTable"));
  QApplication::processEvents();
  int column = 0;
  for (auto _ : state) {
    column = (column + 1) % 4;  // name, reading, postcode, address
    table->sortByColumn(column, Qt::AscendingOrder);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_Sort)->Unit(benchmark::kMillisecond);

void BM_EditToPreview(benchmark::State& state) {
  auto window = windowWithBook();
  window->editBook();
  ui::BookEditor* editor = window->bookEditor();
  auto* family = editor->findChild<QLineEdit*>(QStringLiteral("field_姓"));
  auto* preview = editor->findChild<ui::PreviewPanel*>(QStringLiteral("bookPreview"));
  QApplication::processEvents();
  family->setFocus();
  family->end(false);
  bool add = true;
  for (auto _ : state) {
    // A character typed, then taken back: the edit, the table, the problems and the preview.
    if (add) {
      QInputMethodEvent event;
      event.setCommitString(QStringLiteral("川"));
      QApplication::sendEvent(family, &event);
    } else {
      QTest::keyClick(family, Qt::Key_Backspace);
    }
    add = !add;
    preview->repaint();
  }
}
BENCHMARK(BM_EditToPreview)->Unit(benchmark::kMillisecond);

// The save while the user types (at most a second after a change): the whole book written
// through the atomic writer and shown again in the main window's list.
void BM_Autosave(benchmark::State& state) {
  auto window = windowWithBook();
  window->editBook();
  ui::BookEditor* editor = window->bookEditor();
  auto* memo = editor->findChild<QLineEdit*>(QStringLiteral("field_メモ"));
  QApplication::processEvents();
  bool add = true;
  for (auto _ : state) {
    state.PauseTiming();
    QInputMethodEvent event;
    event.setCommitString(add ? QStringLiteral("川") : QString());
    if (add) {
      QApplication::sendEvent(memo, &event);
    } else {
      QTest::keyClick(memo, Qt::Key_Backspace);
    }
    add = !add;
    state.ResumeTiming();
    if (!editor->saveNow()) state.SkipWithError("not saved");
  }
}
BENCHMARK(BM_Autosave)->Unit(benchmark::kMillisecond);

}  // namespace
