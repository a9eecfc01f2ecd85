#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "layout/drawing_surface.h"

namespace pomeki::layout {

// A position on a surface, in twips from its top-left corner.
struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};

struct LineRecord {
  Point from;
  Point to;
  Rgb colour;
  bool operator==(const LineRecord&) const = default;
};

struct CircleRecord {
  Point centre;
  double radius = 0;
  Rgb colour;
  bool operator==(const CircleRecord&) const = default;
};

// Where a text lies in a recording's text store; RecordingSurface::text reads it.
struct TextSpan {
  std::uint32_t start = 0;
  std::uint32_t length = 0;
  bool operator==(const TextSpan&) const = default;
};

// What each recorded call was given, one type per call (Line and Circle keep a LineRecord and a
// CircleRecord).
namespace recorded {
struct FontName {
  TextSpan name;
  bool operator==(const FontName&) const = default;
};
struct FontSize {
  int points = 0;
  bool operator==(const FontSize&) const = default;
};
struct FontBold {
  bool bold = false;
  bool operator==(const FontBold&) const = default;
};
struct FontVertical {
  bool vertical = false;
  bool operator==(const FontVertical&) const = default;
};
struct CurrentX {
  double twips = 0;
  bool operator==(const CurrentX&) const = default;
};
struct CurrentY {
  double twips = 0;
  bool operator==(const CurrentY&) const = default;
};
struct Print {
  TextSpan text;
  bool operator==(const Print&) const = default;
};
struct Cls {
  bool operator==(const Cls&) const = default;
};
struct NewPage {
  bool operator==(const NewPage&) const = default;
};
struct EndDoc {
  bool operator==(const EndDoc&) const = default;
};
}  // namespace recorded

// A surface that keeps every operation with its arguments, in order. Tests compare what a
// layout drew with the expected figures; benchmarks lay out onto it without a window.
class RecordingSurface final : public DrawingSurface {
 public:
  // In the order of the alternatives of Op::Data.
  enum class Kind {
    FontName,
    FontSize,
    FontBold,
    FontVertical,
    CurrentX,
    CurrentY,
    Print,
    Line,
    Circle,
    Cls,
    NewPage,
    EndDoc
  };

  // One recorded call. Its arguments are read through the type of its kind: as<LineRecord>(),
  // as<recorded::FontSize>() and so on; asking for another kind's throws
  // std::bad_variant_access.
  class Op {
   public:
    using Data = std::variant<recorded::FontName, recorded::FontSize, recorded::FontBold,
                              recorded::FontVertical, recorded::CurrentX, recorded::CurrentY,
                              recorded::Print, LineRecord, CircleRecord, recorded::Cls,
                              recorded::NewPage, recorded::EndDoc>;

    explicit Op(Data data) : data_(data) {}

    Kind kind() const { return static_cast<Kind>(data_.index()); }
    template <typename T>
    bool is() const {
      return std::holds_alternative<T>(data_);
    }
    template <typename T>
    const T& as() const {
      return std::get<T>(data_);
    }
    // For std::visit.
    const Data& data() const { return data_; }
    bool operator==(const Op&) const = default;

   private:
    Data data_;
  };

  // One Print with the state it was drawn in.
  struct Glyph {
    std::u32string text;
    double x = 0;
    double y = 0;
    std::u32string fontName;
    int fontSize = 0;
    bool bold = false;
    bool vertical = false;
  };

  // The same without copies: the texts are views into the surface's text store, valid until
  // the next operation is recorded.
  struct GlyphView {
    std::u32string_view text;
    double x = 0;
    double y = 0;
    std::u32string_view fontName;
    int fontSize = 0;
    bool bold = false;
    bool vertical = false;
  };

  void FontName(std::u32string_view name) override;
  void FontSize(int points) override;
  void FontBold(bool bold) override;
  void FontVertical(bool vertical) override;
  void CurrentX(double twips) override;
  void CurrentY(double twips) override;
  void Print(std::u32string_view text) override;
  void Line(double x1, double y1, double x2, double y2, Rgb colour) override;
  void Circle(double x, double y, double radius, Rgb colour) override;
  void Cls() override;
  void NewPage() override;
  void EndDoc() override;

  // Every operation in the order it was recorded, for what depends on the order: font changes,
  // page breaks, replay.
  const std::vector<Op>& ops() const { return ops_; }
  std::u32string_view text(TextSpan span) const {
    return std::u32string_view(texts_).substr(span.start, span.length);
  }
  // The text of a FontName or Print operation; empty for the others.
  std::u32string_view text(const Op& op) const;

  // Every Print since the start, with the font and position in force at that moment.
  std::vector<Glyph> glyphs() const;
  // Calls visit(const GlyphView&) for every Print, in order, allocating nothing.
  template <typename Visit>
  void forEachGlyph(Visit&& visit) const;
  // Every Line and every Circle, each in the order drawn.
  std::vector<LineRecord> lines() const;
  std::vector<CircleRecord> circles() const;

  // True when an operation that puts something on the surface was recorded: a Print, a Line or
  // a Circle (font settings and positions alone draw nothing).
  bool drawsAnything() const;
  // Hands every operation, in order, to another surface.
  void replay(DrawingSurface& target) const;
  // Forgets all operations, keeping the storage for reuse.
  void clear() {
    ops_.clear();
    texts_.clear();
  }

 private:
  TextSpan store(std::u32string_view text);

  std::vector<Op> ops_;
  // The texts of all operations one after another, so that recording allocates nothing once
  // the storage has grown.
  std::u32string texts_;
};

template <typename Visit>
void RecordingSurface::forEachGlyph(Visit&& visit) const {
  GlyphView state;
  for (const Op& op : ops_) {
    switch (op.kind()) {
      case Kind::FontName:
        state.fontName = text(op.as<recorded::FontName>().name);
        break;
      case Kind::FontSize:
        state.fontSize = op.as<recorded::FontSize>().points;
        break;
      case Kind::FontBold:
        state.bold = op.as<recorded::FontBold>().bold;
        break;
      case Kind::FontVertical:
        state.vertical = op.as<recorded::FontVertical>().vertical;
        break;
      case Kind::CurrentX:
        state.x = op.as<recorded::CurrentX>().twips;
        break;
      case Kind::CurrentY:
        state.y = op.as<recorded::CurrentY>().twips;
        break;
      case Kind::Print:
        state.text = text(op.as<recorded::Print>().text);
        visit(static_cast<const GlyphView&>(state));
        break;
      default:
        break;
    }
  }
}

}  // namespace pomeki::layout
