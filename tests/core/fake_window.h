#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "card/design_defaults.h"
#include "layout/glyph_check.h"
#include "layout/recording_surface.h"
#include "list_entries.h"
#include "session/save_button.h"
#include "session/window.h"

namespace pomeki::fixtures {

// A font that lacks the characters it is given: the glyph check's state in a test.
class FakeGlyphs final : public layout::GlyphCheck {
 public:
  std::u32string lacking;

  std::u32string missingCharacters(const layout::RecordingSurface& card) override {
    std::u32string missing;
    for (const auto& glyph : card.glyphs()) {
      for (char32_t c : glyph.text) {
        if (lacking.find(c) != std::u32string::npos && missing.find(c) == std::u32string::npos) {
          missing.push_back(c);
        }
      }
    }
    return missing;
  }
};

// The window's controls as plain values, with their design start values: `options` in the order
// of card::Option, `texts` in the order of card::TextBox. Like the real window, its option
// buttons follow the program's option rule, and it asks the program's save-button rule about
// every change of a text box or an option button.
class FakeWindow final : public card::Window {
 public:
  std::vector<address::ListEntry> entries;
  long long selected = -1;
  std::u32string current;
  std::u32string label;
  card::OptionStates options = card::kDesignOptions;
  std::array<std::u32string, 5> texts{designTexts()};
  bool saveVisible = false;
  float fontSize = layout::FontChoice{}.size;
  bool bold = layout::FontChoice{}.bold;
  layout::Zero zeroSetting = layout::Zero::Circle;
  FakeGlyphs glyphs;
  address::CurrentCard currentCard;
  layout::RecordingSurface previewSurface;
  layout::RecordingSurface printerSurface;
  std::u32string problem;
  card::PrintArea area;                            // the printer's
  const postcode::Table* postcodeTable = nullptr;  // the postal data, if the test gives one
  bool answer = false;                             // to every question after those in `answers`
  std::vector<bool> answers;                       // to the next questions, in turn
  std::vector<std::u32string> questions;           // asked, in order
  std::size_t reported = 0;  // printer operations already counted in a job report
  std::unique_ptr<card::OpenBook> book;
  std::vector<std::function<void()>> completions;  // to call as the jobs complete, in order
  std::vector<std::function<void()>> failures;     // to call as the jobs fail, in order

  const std::vector<address::ListEntry>& listEntries() const override { return entries; }
  void replaceEntries(std::vector<address::ListEntry> replacement) override {
    entries = std::move(replacement);
    selected = -1;
    current.clear();
  }
  long long selectedIndex() const override { return selected; }
  void selectEntry(std::size_t index) override {
    selected = static_cast<long long>(index);
    current = entries.at(index).text;
  }
  std::u32string currentText() const override { return current; }
  void setCurrentText(std::u32string_view text) override {
    current = text;
    selected = -1;  // an edited text matches no entry
  }
  card::OpenBook* openBook() override { return book.get(); }
  void setOpenBook(std::unique_ptr<card::OpenBook> opened) override { book = std::move(opened); }
  std::u32string message() const override { return label; }
  void setMessage(std::u32string_view text) override { label = text; }
  bool option(card::Option option) const override { return options.at(index(option)); }
  void setOption(card::Option option, bool value) override {
    const bool was = options.at(index(option));
    options = card::withOption(options, option, value);
    if (value != was) {
      using Kind = card::SettingsChange::Kind;
      noteChange({value ? Kind::OptionSelected : Kind::OptionCleared});
    }
  }
  std::u32string text(card::TextBox box) const override { return texts.at(index(box)); }
  void setText(card::TextBox box, std::u32string_view value) override {
    auto& held = texts.at(index(box));
    if (held == value) return;
    held = value;
    noteChange({card::SettingsChange::Kind::TextSet, box, {}});
  }
  bool saveButtonVisible() const override { return saveVisible; }
  void setSaveButtonVisible(bool visible) override { saveVisible = visible; }
  layout::FontChoice fontChoice() const override { return {texts[0], fontSize, bold}; }
  layout::Zero zero() const override { return zeroSetting; }
  address::CurrentCard& card() override { return currentCard; }
  layout::DrawingSurface& preview() override { return previewSurface; }
  layout::DrawingSurface& printer() override { return printerSurface; }
  layout::GlyphCheck* glyphCheck() override { return &glyphs; }
  layout::GlyphInk* glyphInk() override { return nullptr; }
  card::PrintArea printArea() override { return area; }
  const postcode::Table* postcodes() override { return postcodeTable; }
  bool ask(std::u32string_view question) override {
    questions.emplace_back(question);
    if (answers.empty()) return answer;
    const bool next = answers.front();
    answers.erase(answers.begin());
    return next;
  }
  std::u32string printerProblem() override { return problem; }
  std::u32string destinationName() override { return U"TestPrinter"; }
  void whenJobComplete(std::function<void()> then) override {
    completions.push_back(std::move(then));
  }
  void whenJobFails(std::function<void()> then) override { failures.push_back(std::move(then)); }
  // The printer's problem, and the pages drawn on the printer since the last report.
  card::JobReport jobReport() override {
    card::JobReport report{problem, 0, U"TestPrinter", false};
    bool drawn = false;
    const auto& ops = printerSurface.ops();
    for (std::size_t i = reported; i < ops.size(); ++i) {
      using Kind = layout::RecordingSurface::Kind;
      if (ops[i].kind() == Kind::Print) drawn = true;
      if ((ops[i].kind() == Kind::NewPage || ops[i].kind() == Kind::EndDoc) && drawn) {
        ++report.pages;
        drawn = false;
      }
    }
    reported = ops.size();
    if (!problem.empty()) report.pages = 0;
    return report;
  }

 private:
  static std::array<std::u32string, 5> designTexts() {
    std::array<std::u32string, 5> out;
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = card::kDesignTexts[i];
    return out;
  }
  template <typename E>
  static std::size_t index(E e) {
    return static_cast<std::size_t>(e);
  }
  void noteChange(const card::SettingsChange& change) {
    if (card::showsSaveButton(change)) saveVisible = true;
  }
};

}  // namespace pomeki::fixtures
