#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "batch/batch_report.h"
#include "session/commands.h"
#include "text/cp932.h"
#include "ui/main_window.h"
#include "ui_support.h"

using namespace pomeki;
using namespace std::string_literals;
using pomeki::uitest::child;
using pomeki::uitest::writeFile;

namespace {

QByteArray cp932(std::u32string_view text) {
  return QByteArray::fromStdString(*text::encodeCp932(text));
}

// What pomeki-print reports on standard error for a check of the file with the options.
QString batchCheck(const QString& folder, QStringList arguments) {
  arguments.prepend(QStringLiteral("--check"));
  QProcess process;
  process.setWorkingDirectory(folder);
  process.start(QStringLiteral(POMEKI_PRINT), arguments);
  if (!process.waitForFinished(60000)) return QStringLiteral("(did not finish)");
  return QString::fromUtf8(process.readAllStandardError());
}

}  // namespace

// The window and pomeki-print run one print plan: the same file with the same values gives the
// same decision for every addressee, whichever front end prints it.
class FrontEndsTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir folder_;

  QString file(const QString& name) const { return folder_.filePath(name); }

 private slots:
  void initTestCase() {
    QVERIFY(uitest::startInFolder(folder_));
    // 1 fine, 2 too many fields, 3 a byte CP932 does not have, 4 empty, 5 a long address at the
    // smallest size, 6 fine, 7 full-width commas alone, 8 a postcode short of a digit, 9 a
    // postcode without its hyphen.
    QByteArray book = cp932(
        U"氏名,連名,郵便番号,住所1,住所2\r\n"
        U"差出,,100-0001,東京都千代田区1-1,\r\n"
        U"甲,,100-0001,東京都,\r\n"
        U"乙,,100-0001,東京都,a,b,c\r\n");
    book += cp932(U"丙,,100-0001,東京") + QByteArray("\x85\x40") + cp932(U",\r\n");
    book += cp932(
        U",,,,\r\n"
        U"戊,,100-0001,東京都千代田区丸の内一丁目九番二号グラントウキョウサウスタワー,\r\n"
        U"己,,100-0001,東京都,\r\n"
        U"，，，，\r\n"
        U"庚,,100-001,東京都,\r\n"
        U"辛,,1000001,東京都,\r\n");
    writeFile(file(QStringLiteral("book.csv")), book);
    writeFile(file(QStringLiteral("sender.csv")),
              cp932(U"h\r\ns,,1,a,b,c,d\r\n一,,100-0001,東京都,\r\n二,,100-0001,東京都,\r\n"));
    // A converted address book: its entries are contacts, not the file's lines.
    writeFile(
        file(QStringLiteral("contacts.csv")),
        QByteArray("First Name,Last Name,Address 1 - Street,Address 1 - City,"
                   "Address 1 - Region,Address 1 - Postal Code\r\n") +
            QByteArray(
                "\xe4\xb8\x80\xe9\x83\x8e,\xe9\x88\xb4\xe6\x9c\xa8,\xe4\xb8\xad\xe7\x94\xba,"
                "\xe6\xa8\xaa\xe6\xb5\x9c,\xe7\xa5\x9e\xe5\xa5\x88\xe5\xb7\x9d,2310001\r\n") +
            QByteArray("\xe8\x8a\xb1\xe5\xad\x90,\xe4\xbd\x90\xe8\x97\xa4,\xe6\x9c\xac\xe7\x94\xba,"
                       "\xe4\xbb\x99\xe5\x8f\xb0,\xe5\xae\xae\xe5\x9f\x8e,9800001\r\n"));
  }

  void theWindowAndTheBatchDecideAlike_data() {
    QTest::addColumn<QString>("book");
    QTest::addColumn<QStringList>("options");  // pomeki-print's; the window is set alike
    QTest::newRow("refused, unreadable, empty and small")
        << QStringLiteral("book.csv") << QStringList{};
    QTest::newRow("every card right of the postcard")
        << QStringLiteral("book.csv") << QStringList{QStringLiteral("--right=150")};
    QTest::newRow("every card above the postcard")
        << uitest::exampleFile() << QStringList{QStringLiteral("--down=-200")};
    QTest::newRow("a font without the kanji")
        << QStringLiteral("book.csv") << QStringList{QStringLiteral("--font=DejaVu Sans")};
    QTest::newRow("no sender, no conversion")
        << uitest::exampleFile()
        << QStringList{QStringLiteral("--sender=off"), QStringLiteral("--convert=off")};
    QTest::newRow("a refused sender") << QStringLiteral("sender.csv") << QStringList{};
    QTest::newRow("a converted address book")
        << QStringLiteral("contacts.csv") << QStringList{QStringLiteral("--right=-3")};
  }

  void theWindowAndTheBatchDecideAlike() {
    QFETCH(QString, book);
    QFETCH(QStringList, options);
    const QString path = QDir::isAbsolutePath(book) ? book : file(book);

    ui::Form1 window;
    window.openFile(path);
    window.destination().pdfFile = file(QStringLiteral("window.pdf"));
    for (const QString& option : options) {
      const QString value = option.section(QLatin1Char('='), 1);
      if (option.startsWith(QStringLiteral("--right")))
        child<QLineEdit>(&window, "Text2")->setText(value);
      if (option.startsWith(QStringLiteral("--down")))
        child<QLineEdit>(&window, "Text3")->setText(value);
      if (option.startsWith(QStringLiteral("--font")))
        child<QLineEdit>(&window, "Text1")->setText(value);
      if (option == QStringLiteral("--sender=off"))
        child<QRadioButton>(&window, "Option2")->click();
      if (option == QStringLiteral("--convert=off"))
        child<QRadioButton>(&window, "Option4")->click();
    }
    child<QLineEdit>(&window, "Text4")->setText(QStringLiteral("1"));
    const card::PrintPlan plan = card::printRange(window);
    QVERIFY(!plan.decisions.empty());

    const QString batch = batchCheck(folder_.path(), options + QStringList{path});

    // The batch writes an imported book's notes first; its report of the cards follows.
    const QString windowReport =
        QString::fromStdString(batch::reportText(plan, true, batch::Output::Delivered));
    QVERIFY2(batch.endsWith(windowReport), qPrintable(QStringLiteral("window:\n") + windowReport +
                                                      QStringLiteral("batch:\n") + batch));
    if (book == QStringLiteral("book.csv") && options.isEmpty()) {
      // The window names the same cards in its message.
      const QString said = child<QLabel>(&window, "Label4")->text();
      QVERIFY2(
          said.contains(QStringLiteral("空の行のため印刷しなかった宛名: 4, 7")) &&
              said.endsWith(QStringLiteral("の形でないまま印刷した宛名: 8\n"
                                           "5: 郵便番号 100-0001 は東京都千代田区千代田の番号で、"
                                           "住所（東京都千代田区丸の内一丁…）と合いません。"
                                           "住所からは 100-0005")),
          qPrintable(said));
      QVERIFY2(batch.contains(QStringLiteral("8: 郵便番号が「123-4567」の形ではありません")),
               qPrintable(batch));
      // The postal data, the table built with the program, puts 丸の内一丁目 at 100-0005.
      QVERIFY2(
          batch.contains(QStringLiteral("\n5: 郵便番号 100-0001 は東京都千代田区千代田の番号で")),
          qPrintable(batch));
    }
  }

  // What the postal data says of a card's postcode, in pomeki-print's report and in the
  // window's message after the card is printed alike: the address is read as typed, although
  // the cards convert its numbers and long vowel marks (the default).
  void postcodeWarningsReadTheAddressAsTyped() {
    struct Case {
      const char32_t* postcode;
      const char32_t* address1;
      const char32_t* address2;
      const char32_t* warning;
    };
    const Case cases[] = {
        {U"003-0030", U"北海道札幌市白石区流通センター3-1", U"", U""},
        {U"001-0010", U"北海道札幌市北区北10条西3-1", U"", U""},
        {U"001-0010", U"北海道札幌市北区北１０条西３丁目１", U"", U""},
        {U"105-6011", U"東京都港区虎ノ門城山トラストタワー11階", U"", U""},
        {U"105-6011", U"東京都港区虎ノ門4-3-1", U"城山トラストタワー11F", U""},
        {U"100-0001", U"東京都千代田区", U"千代田1-1", U""},
        {U"530-8201", U"大阪府大阪市北区中之島1-3-20", U"", U""},
        {U"001-0930", U"北海道札幌市北区新川五条3丁目", U"",
         U"郵便番号 001-0930 は北海道札幌市北区新川の番号で、住所（北海道札幌市北区新川五条…）と合"
         U"いません。住所からは 001-0925"},
        {U"100-0000", U"東京都千代田区千代田1-1", U"",
         U"郵便番号 100-0000 は東京都千代田区の、町域の載っていない住所の番号です。住所（東京都千代"
         U"田区千代田1-…）の町域には番号があります。住所からは 100-0001"},
        {U"530-8201", U"大阪府大阪市北区梅田1-1-3", U"",
         U"郵便番号 530-8201 は大阪市役所（大阪府大阪市北区中之島１−３−２０）だけの番号で、"
         U"住所（大阪府大阪市北区梅田1-…）と合いません。住所からは 530-0001"},
        {U"100-0001", U"北海道札幌市中央区大通西8-2", U"",
         U"郵便番号 100-0001 "
         U"は東京都千代田区千代田の番号で、住所（北海道札幌市中央区大通西…）と合い"
         U"ません。住所からは 060-0042、064-0820 のどれか（郵便番号のデータからは決まりません）"},
        {U"999-9999", U"東京都千代田区千代田1-1", U"",
         U"郵便番号 999-9999 はありません。住所からは 100-0001"},
        {U"100-0001", U"どこでもない市1-1", U"",
         U"郵便番号 100-0001 "
         U"は東京都千代田区千代田の番号です。住所（どこでもない市1-1）の市区町村か"
         U"町域が郵便番号のデータにないため、合うかどうか確かめられません"},
    };
    std::u32string book =
        U"氏名,連名,郵便番号,住所1,住所2\r\n差出,,100-0001,東京都千代田区1-1,\r\n";
    for (const Case& c : cases) {
      book += U"宛,,"s + c.postcode + U"," + c.address1 + U"," + c.address2 + U"\r\n";
    }
    const QString path = file(QStringLiteral("postcodes.csv"));
    writeFile(path, cp932(book));

    const QString batch = batchCheck(folder_.path(), {path});
    ui::Form1 window;
    window.openFile(path);
    window.destination().pdfFile = file(QStringLiteral("postcodes.pdf"));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      const QString warning = QString::fromStdU32String(cases[i].warning);
      const QString number = QString::number(i + 1) + QStringLiteral(": ");
      const QString line = QStringLiteral("\n") + number + warning + QStringLiteral("\n");
      QVERIFY2(
          warning.isEmpty() ? !batch.contains(QStringLiteral("\n") + number) : batch.contains(line),
          qPrintable(number + warning + QStringLiteral("\nbatch:\n") + batch));

      // The next addressee, as the user steps to it.
      if (i > 0) QTest::mouseClick(child<QPushButton>(&window, "Command2"), Qt::LeftButton);
      QCOMPARE(child<QComboBox>(&window, "Combo1")->currentIndex(), static_cast<int>(2 + i));
      QTest::mouseClick(child<QPushButton>(&window, "Command1"), Qt::LeftButton);
      const QString said = child<QLabel>(&window, "Label4")->text();
      QVERIFY2(
          warning.isEmpty() ? !said.contains(QStringLiteral("郵便番号")) : said.endsWith(warning),
          qPrintable(number + warning + QStringLiteral("\nwindow: ") + said));
    }
  }
};

QTEST_MAIN(FrontEndsTest)
#include "front_ends_test.moc"
