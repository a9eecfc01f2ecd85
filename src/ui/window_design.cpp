/*
 * Builds the main window's fixed-size client area from design coordinates in twips, converted to
 * logical pixels. Each control is created with its design name, caption, position and starting
 * value. The returned WindowControls holds pointers to the controls the rest of the window drives.
 * All controls are parented to the client or a group box, so Qt owns them. Afterwards drops are
 * turned off on every text field, the address combo gets its model, and the keyboard focus order
 * is chained.
 */
#include "ui/window_design.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <iterator>

#include "card/design_defaults.h"
#include "layout/units.h"
#include "paint/qt_text.h"
#include "ui/address_list_model.h"
#include "ui/command_button.h"
#include "ui/message_label.h"
#include "ui/option_button.h"
#include "ui/preview_panel.h"
#include "ui/text_fit.h"

namespace pomeki::ui {

namespace {

using layout::units::kTwipsPerPixel;
constexpr int kClientWidth = 7125;
constexpr int kClientHeight = 6765;

// A text box's design value.
QString designValue(card::TextBox box) { return paint::toQString(card::designText(box)); }

// A design rectangle in twips as logical pixels.
QRect twips(int left, int top, int width, int height) {
  // Each value is rounded on its own; for instance at 15 twips per pixel, a left of 360 gives 24
  // and a width of 4000 gives 267.
  return {qRound(left / kTwipsPerPixel), qRound(top / kTwipsPerPixel),
          qRound(width / kTwipsPerPixel), qRound(height / kTwipsPerPixel)};
}

template <typename W>
W* place(W* widget, const char* name, QRect geometry) {
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(geometry);
  return widget;
}

}  // namespace

WindowControls buildWindowDesign(QMainWindow& window) {
  WindowControls c;
  auto* client = new QWidget(&window);
  client->setObjectName(QStringLiteral("client"));
  // The size is fixed because every control is placed absolutely; the client neither grows nor
  // shrinks with the window.
  client->setFixedSize(twips(0, 0, kClientWidth, kClientHeight).size());
  client->setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
  window.setCentralWidget(client);

  c.preview = place(new PreviewPanel(PreviewPanel::Scaling::Design, client), "Picture1",
                    twips(360, 120, 4000, 5880));
  // StrongFocus lets the picture take focus by both tab and click, so it can head the chain set at
  // the end.
  c.preview->setFocusPolicy(Qt::StrongFocus);  // the first stop of the keyboard focus order

  c.fontButton = place(new CommandButton(QStringLiteral("フォント選択"), client), "Command4",
                       twips(4560, 0, 1095, 375));
  QFont buttonFont(QStringLiteral("ＭＳ Ｐゴシック"));
  buttonFont.setPointSizeF(8.25);
  c.fontButton->setFont(buttonFont);

  // Labels wrap and hang from their top-left corner, so captions of several lines stay inside
  // their design rectangles.
  auto label = [&](const char* name, const QString& caption, QRect geometry) {
    auto* l = place(new QLabel(caption, client), name, geometry);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
  };
  auto textBox = [&](const char* name, const QString& text, QRect geometry) {
    return place(new QLineEdit(text, client), name, geometry);
  };

  c.typefaceBox = textBox("Text1", designValue(card::TextBox::Typeface), twips(5760, 0, 1215, 270));
  label("Label1", QStringLiteral("縦横調整"), twips(4800, 600, 375, 375));
  label("Label2", QStringLiteral("右へ"), twips(5280, 480, 375, 255));
  c.rightBox = textBox("Text2", designValue(card::TextBox::Right), twips(5760, 480, 375, 270));
  QLabel* rightUnit = label("Label7", QStringLiteral("mm"), twips(6120, 480, 255, 255));
  label("Label3", QStringLiteral("下へ"), twips(5280, 840, 495, 255));
  c.downBox = textBox("Text3", designValue(card::TextBox::Down), twips(5760, 840, 375, 270));
  QLabel* downUnit = label("Label8", QStringLiteral("mm"), twips(6120, 840, 255, 255));

  // "mm" in the IPA font is wider than the labels of the design: the largest size that
  // shows it whole on one line.
  for (QLabel* unit : {rightUnit, downUnit}) {
    unit->setWordWrap(false);
    unit->setContentsMargins(0, 0, 0, 0);
    // fontFittingWidth shrinks in half points from the current size until "mm" fits the label's
    // width, stopping at 6 points.
    unit->setFont(fontFittingWidth(unit->font(), unit->text(), unit->width()));
  }

  c.saveButton = place(new CommandButton(QStringLiteral("設定保存"), client), "Command5",
                       twips(6480, 480, 615, 615));
  c.saveButton->setToolTip(QStringLiteral("変更した設定を保存"));
  c.saveButton->setSingleLine(true);
  // Hidden at first; setSaveButtonVisible shows it.
  c.saveButton->setVisible(false);

  c.senderFrame = place(new QGroupBox(QStringLiteral("差出人名有無"), client), "Frame1",
                        twips(4680, 1320, 2175, 735));
  c.senderOnButton = place(new OptionButton(QStringLiteral("有り"), c.senderFrame), "Option1",
                           twips(240, 360, 735, 255));
  c.senderOffButton = place(new OptionButton(QStringLiteral("無し"), c.senderFrame), "Option2",
                            twips(1080, 360, 735, 255));
  c.conversionFrame = place(new QGroupBox(QStringLiteral("ﾊｲﾌﾝ,数字の変換の有無"), client),
                            "Frame2", twips(4680, 2280, 2175, 855));
  c.convertOnButton = place(new OptionButton(QStringLiteral("有り"), c.conversionFrame), "Option3",
                            twips(240, 360, 615, 255));
  c.convertOffButton = place(new OptionButton(QStringLiteral("無し"), c.conversionFrame), "Option4",
                             twips(1200, 360, 615, 255));
  for (OptionButton* button :
       {c.senderOnButton, c.senderOffButton, c.convertOnButton, c.convertOffButton}) {
    // With auto-exclusivity off, checking one button does not clear its partner; each button takes
    // exactly the state setChecked gives it below.
    button->setAutoExclusive(false);
  }
  c.senderOnButton->setChecked(card::designOption(card::Option::SenderOn));
  c.senderOffButton->setChecked(card::designOption(card::Option::SenderOff));
  c.convertOnButton->setChecked(card::designOption(card::Option::ConvertOn));
  c.convertOffButton->setChecked(card::designOption(card::Option::ConvertOff));

  c.messageLabel = place(new MessageLabel(client), "Label4", twips(4680, 3360, 2175, 375));
  c.messageLabel->setWordWrap(true);
  c.messageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QPalette red = c.messageLabel->palette();
  // Only the window-text colour changes; the rest of the label's palette is kept.
  red.setColor(QPalette::WindowText, QColor(192, 0, 0));
  c.messageLabel->setPalette(red);

  c.nextButton = place(new CommandButton(QStringLiteral("つぎを表示確認"), client), "Command2",
                       twips(4800, 3960, 1815, 615));
  c.printOneButton = place(new CommandButton(QStringLiteral("１名分の印刷"), client), "Command1",
                           twips(4800, 4680, 1815, 615));
  label("Label5", QStringLiteral("開始"), twips(4560, 5400, 495, 255));
  c.rangeStartBox =
      textBox("Text4", designValue(card::TextBox::RangeStart), twips(5160, 5400, 495, 270));
  label("Label6", QStringLiteral("終了"), twips(4560, 5880, 375, 255));
  c.rangeEndBox =
      textBox("Text5", designValue(card::TextBox::RangeEnd), twips(5160, 5880, 495, 270));
  c.printRangeButton = place(new CommandButton(QStringLiteral("範囲指定で印刷"), client),
                             "Command3", twips(5880, 5520, 975, 615));

  c.addressList = place(new QComboBox(client), "Combo1", twips(240, 6240, 6735, 300));
  c.addressList->setEditable(true);
  // NoInsert: pressing Enter in the edit field does not add the typed text as a list item.
  c.addressList->setInsertPolicy(QComboBox::NoInsert);
  c.addressList->setCompleter(nullptr);  // the typed text is the card, never completed
  c.addressList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // A list view with uniform item sizes lets the drop-down skip measuring every address entry.
  auto* view = new QListView(c.addressList);
  view->setUniformItemSizes(true);
  c.addressList->setView(view);
  c.addressModel = new AddressListModel(c.addressList);
  c.addressList->setModel(c.addressModel);
  // Starts with no entry selected.
  c.addressList->setCurrentIndex(-1);

  // A file dropped anywhere on the window opens, the text fields included.
  for (QLineEdit* edit : client->findChildren<QLineEdit*>()) edit->setAcceptDrops(false);

  // Keyboard focus order of the design.
  QWidget* order[] = {c.preview,         c.printOneButton,   c.nextButton,     c.typefaceBox,
                      c.rightBox,        c.downBox,          c.senderOnButton, c.senderOffButton,
                      c.addressList,     c.printRangeButton, c.rangeStartBox,  c.rangeEndBox,
                      c.convertOnButton, c.convertOffButton, c.fontButton,     c.saveButton};
  // setTabOrder links a pair at a time, so the loop starts at 1 and chains each control to the one
  // before it, from the preview to the save button.
  for (std::size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
  return c;
}

}  // namespace pomeki::ui
