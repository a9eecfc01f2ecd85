#pragma once

#include <array>
#include <string>
#include <vector>

#include "card/window.h"
#include "layout/recording_surface.h"

namespace pomeki::fixtures {

// The window's controls as plain values, with their design start values. Like the real window,
// it shows the save button when the typeface box's text changes or an option button becomes
// selected.
class FakeWindow final : public card::Window {
 public:
  std::vector<std::u32string> entries;
  long long selected = -1;
  std::u32string current;
  std::u32string label;
  std::array<bool, 4> options{true, false, true, false};
  std::array<std::u32string, 5> texts{U"ＭＳ 明朝", U"0", U"0", U"1", U""};
  bool saveVisible = false;
  float fontSize = 12.0F;
  bool bold = false;
  address::CurrentCard currentCard;
  layout::RecordingSurface previewSurface;
  layout::RecordingSurface printerSurface;
  std::u32string problem;

  std::size_t entryCount() const override { return entries.size(); }
  std::u32string entryText(std::size_t index) const override { return entries.at(index); }
  void replaceEntries(std::vector<std::u32string> replacement) override {
    entries = std::move(replacement);
    selected = -1;
    current.clear();
  }
  long long selectedIndex() const override { return selected; }
  void selectEntry(std::size_t index) override {
    selected = static_cast<long long>(index);
    current = entries.at(index);
  }
  std::u32string currentText() const override { return current; }
  void setCurrentText(std::u32string_view text) override {
    current = text;
    selected = -1;  // an edited text matches no entry
  }
  std::u32string message() const override { return label; }
  void setMessage(std::u32string_view text) override { label = text; }
  bool option(int number) const override {
    return options.at(static_cast<std::size_t>(number - 1));
  }
  void setOption(int number, bool value) override {
    const auto i = static_cast<std::size_t>(number - 1);
    if (value && !options.at(i)) saveVisible = true;
    options.at(i) = value;
    if (value) options.at(i ^ 1U) = false;  // 1-2 and 3-4 are pairs
  }
  std::u32string text(int number) const override {
    return texts.at(static_cast<std::size_t>(number - 1));
  }
  void setText(int number, std::u32string_view value) override {
    auto& box = texts.at(static_cast<std::size_t>(number - 1));
    if (number == card::kTypefaceBox && box != value) saveVisible = true;
    box = value;
  }
  bool saveButtonVisible() const override { return saveVisible; }
  void setSaveButtonVisible(bool visible) override { saveVisible = visible; }
  layout::FontChoice fontChoice() const override { return {texts[0], fontSize, bold}; }
  address::CurrentCard& card() override { return currentCard; }
  layout::DrawingSurface& preview() override { return previewSurface; }
  layout::DrawingSurface& printer() override { return printerSurface; }
  std::u32string printerProblem() override { return problem; }
};

}  // namespace pomeki::fixtures
