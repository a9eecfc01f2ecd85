#pragma once

class QComboBox;
class QGroupBox;
class QLineEdit;
class QMainWindow;

namespace pomeki::ui {

class AddressListModel;
class CommandButton;
class MessageLabel;
class OptionButton;
class PreviewPanel;

// The window's controls, named by their role; their object names are those of the design.
struct WindowControls {
  PreviewPanel* preview = nullptr;            // Picture1
  CommandButton* printOneButton = nullptr;    // Command1
  CommandButton* nextButton = nullptr;        // Command2
  CommandButton* printRangeButton = nullptr;  // Command3
  CommandButton* fontButton = nullptr;        // Command4
  CommandButton* saveButton = nullptr;        // Command5
  QLineEdit* typefaceBox = nullptr;           // Text1
  QLineEdit* rightBox = nullptr;              // Text2
  QLineEdit* downBox = nullptr;               // Text3
  QLineEdit* rangeStartBox = nullptr;         // Text4
  QLineEdit* rangeEndBox = nullptr;           // Text5
  MessageLabel* messageLabel = nullptr;       // Label4
  QGroupBox* senderFrame = nullptr;           // Frame1
  OptionButton* senderOnButton = nullptr;     // Option1
  OptionButton* senderOffButton = nullptr;    // Option2
  QGroupBox* conversionFrame = nullptr;       // Frame2
  OptionButton* convertOnButton = nullptr;    // Option3
  OptionButton* convertOffButton = nullptr;   // Option4
  QComboBox* addressList = nullptr;           // Combo1
  AddressListModel* addressModel = nullptr;   // the entries Combo1 lists
};

// Builds the controls at their design positions, with their design captions, defaults and
// keyboard focus order, as the central widget of `window`.
WindowControls buildWindowDesign(QMainWindow& window);

}  // namespace pomeki::ui
