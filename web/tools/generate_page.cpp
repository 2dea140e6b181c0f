// SPDX-License-Identifier: MIT
// Writes the page's markup and layout from the control table:
//   generate_page <index.html.in> <index.html> <layout.css> <controls.json>
// index.html is the template with @CAPTION@, @ICON@ and @CONTROLS@ filled in;
// layout.css places every control; controls.json is the table for the tests.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "veltrane/control_table.h"
#include "veltrane/extra_field_table.h"
#include "veltrane/texts.h"

namespace {

using namespace veltrane::form;

std::string html_escaped(std::string_view text) {
  std::string out;
  veltrane::append_xml_text(out, text);
  return out;
}

std::string json_string(std::string_view text) {
  std::string out;
  veltrane::append_json_string(out, text);
  return out;
}

std::string_view kind_name(ControlKind kind) {
  switch (kind) {
    case ControlKind::text_field: return "text_field";
    case ControlKind::label: return "label";
    case ControlKind::button: return "button";
    case ControlKind::picture: return "picture";
  }
  return {};
}

std::string_view align_name(Align align) {
  switch (align) {
    case Align::centre: return "centre";
    case Align::right: return "right";
    case Align::none: return "none";
  }
  return {};
}

// The field a caption names, so that the caption becomes the field's <label>.
const Control* field_named_by(const Control& label) {
  for (const Control& c : kControls) {
    if (c.kind == ControlKind::text_field && c.accessible == label.caption) return &c;
  }
  return nullptr;
}

// Focus starts in the first control of the tab order that takes focus.
const Control* first_focus() {
  const Control* first = nullptr;
  for (const Control& c : kControls) {
    const bool focusable = c.kind == ControlKind::text_field || c.kind == ControlKind::button;
    if (focusable && c.tab_order >= 0 && (!first || c.tab_order < first->tab_order)) first = &c;
  }
  return first;
}

std::string element(const Control& c) {
  const std::string id = html_escaped(c.name);
  const std::string autofocus = &c == first_focus() ? " autofocus" : "";
  switch (c.kind) {
    case ControlKind::text_field:
      return "<input id=\"" + id + "\" type=\"text\" value=\"" + html_escaped(c.caption) +
             "\" aria-label=\"" + html_escaped(c.accessible) +
             "\" autocomplete=\"off\" spellcheck=\"false\"" + autofocus + ">";
    case ControlKind::label: {
      if (const Control* field = field_named_by(c)) {
        return "<label id=\"" + id + "\" for=\"" + html_escaped(field->name) + "\">" +
               html_escaped(c.caption) + "</label>";
      }
      return "<div id=\"" + id + "\">" + html_escaped(c.caption) + "</div>";
    }
    case ControlKind::button:
      return "<button id=\"" + id + "\" type=\"button\"" + autofocus + ">" +
             html_escaped(c.caption) + "</button>";
    case ControlKind::picture:
      return "<img id=\"" + id + "\" src=\"" + html_escaped(c.caption) + "\" width=\"" +
             std::to_string(to_pixels(c.width)) + "\" height=\"" +
             std::to_string(to_pixels(c.height)) +
             "\" alt=\"Circuit: an inductor Lp and a capacitor Cp in parallel\">";
  }
  return {};
}

// The picture first, so that it lies beneath the caption that overlaps it; then
// the controls in tab order, which is also the order a screen reader reads.
std::vector<const Control*> document_order() {
  std::vector<const Control*> order;
  for (const Control& c : kControls) order.push_back(&c);
  std::stable_sort(order.begin(), order.end(), [](const Control* a, const Control* b) {
    return a->tab_order < b->tab_order;
  });
  return order;
}

// The tolerance fields or the quality factors below the window: each with its caption as its <label>, its full name for a screen reader,
// and the note beside the group.
std::string extra_fields_markup(bool tolerances, std::string_view note_id) {
  std::string out;
  for (const ExtraFieldControl& f : kExtraFieldControls) {
    const bool tolerance = f.field == veltrane::ExtraField::lp_tolerance ||
                           f.field == veltrane::ExtraField::cp_tolerance;
    if (tolerance != tolerances) continue;
    const std::string id = html_escaped(f.id);
    // A caption and its field stay on one line.
    out += "      <span class=\"extra_pair\"><label for=\"" + id + "\">" + html_escaped(f.label) +
           "</label>\n";
    out += "      <input id=\"" + id + "\" class=\"extra\" type=\"text\" inputmode=\"decimal\" aria-label=\"" +
           html_escaped(f.accessible) + "\" aria-describedby=\"" + std::string(note_id) +
           "\" autocomplete=\"off\" spellcheck=\"false\"></span>\n";
  }
  return out;
}

std::string controls_markup() {
  std::string out;
  for (const Control* c : document_order()) out += "    " + element(*c) + "\n";
  return out;
}

std::string font_families() {
  std::string out(kFontFamily);
  // The metric-compatible free fonts stand in where Arial is not installed.
  if (kFontFamily == "Arial") out += ", \"Liberation Sans\", Arimo";
  return out + ", sans-serif";
}

// A length of the window in CSS pixels: --px is one pixel of the window, less
// than a CSS pixel where the viewport is narrower than the window, so that the
// window scales as a whole and keeps its proportions.
std::string scaled(double pixels) {
  std::ostringstream out;
  out << "calc(" << pixels << " * var(--px))";
  return out.str();
}

std::string layout_css() {
  const int width = to_pixels(kClientWidthTwips);
  std::ostringstream out;
  out << "/* Generated from the control table: every control at its place, in pixels of the\n"
      << "   window (--px); page.css gives the room around the window (--window-outside). */\n"
      << "#Form1 { --px: min(1px, calc((100vw - var(--window-outside, 0px)) / " << width << "));\n"
      << "  position: relative; width: " << scaled(width)
      << "; height: " << scaled(to_pixels(kClientHeightTwips)) << "; }\n"
      << "#Form1 > * { position: absolute; box-sizing: border-box; margin: 0;\n"
      << "  font-family: " << font_families() << "; font-size: " << scaled(kFontPoints * 4 / 3)
      << "; font-weight: " << (kFontBold ? "bold" : "normal") << "; }\n";
  for (const Control& c : kControls) {
    out << '#' << c.name << " { left: " << scaled(to_pixels(c.left))
        << "; top: " << scaled(to_pixels(c.top)) << "; width: " << scaled(to_pixels(c.width))
        << "; height: " << scaled(to_pixels(c.height)) << ";";
    if (c.align == Align::centre) out << " text-align: center;";
    if (c.align == Align::right) out << " text-align: right;";
    out << " }\n";
  }
  return out.str();
}

std::string controls_json() {
  std::ostringstream out;
  out << "{\"caption\": " << json_string(kCaption) << ", \"icon\": " << json_string(kIconFile)
      << ", \"width\": " << to_pixels(kClientWidthTwips)
      << ", \"height\": " << to_pixels(kClientHeightTwips)
      << ", \"font\": {\"family\": " << json_string(kFontFamily) << ", \"points\": " << kFontPoints
      << ", \"bold\": " << (kFontBold ? "true" : "false") << "},\n \"controls\": [\n";
  for (std::size_t i = 0; i < kControls.size(); ++i) {
    const Control& c = kControls[i];
    out << "  {\"name\": " << json_string(c.name) << ", \"kind\": " << json_string(kind_name(c.kind))
        << ", \"left\": " << to_pixels(c.left) << ", \"top\": " << to_pixels(c.top)
        << ", \"width\": " << to_pixels(c.width) << ", \"height\": " << to_pixels(c.height)
        << ", \"caption\": " << json_string(c.caption)
        << ", \"align\": " << json_string(align_name(c.align)) << ", \"tab_order\": " << c.tab_order
        << ", \"accessible\": " << json_string(c.accessible) << ", \"input\": "
        << (c.input ? json_string(veltrane::quantity_name(*c.input)) : "null") << '}'
        << (i + 1 < kControls.size() ? ",\n" : "\n");
  }
  out << "]}\n";
  return out.str();
}

void replace_all(std::string& text, std::string_view marker, const std::string& with) {
  for (std::size_t at = text.find(marker); at != std::string::npos;
       at = text.find(marker, at + with.size())) {
    text.replace(at, marker.size(), with);
  }
}

bool write_file(const char* path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  if (!out) std::fprintf(stderr, "generate_page: cannot write %s\n", path);
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr,
                 "usage: generate_page <index.html.in> <index.html> <layout.css> <controls.json>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::string page{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!in || page.find("@CONTROLS@") == std::string::npos) {
    std::fprintf(stderr, "generate_page: cannot read the template %s\n", argv[1]);
    return 1;
  }
  replace_all(page, "@CAPTION@", html_escaped(kCaption));
  replace_all(page, "@ICON@", html_escaped(kIconFile));
  replace_all(page, "    @CONTROLS@\n", controls_markup());
  replace_all(page, "@TOLERANCE_CAPTION@", html_escaped(kToleranceGroupCaption));
  replace_all(page, "@TOLERANCE_NOTE@", html_escaped(kToleranceBlankNote));
  replace_all(page, "@QUALITY_NOTE@", html_escaped(kQualityBlankNote));
  replace_all(page, "      @TOLERANCE_FIELDS@\n", extra_fields_markup(true, "tolerance_note"));
  replace_all(page, "      @QUALITY_FIELDS@\n", extra_fields_markup(false, "quality_note"));
  const bool ok = write_file(argv[2], page) && write_file(argv[3], layout_css()) &&
                  write_file(argv[4], controls_json());
  return ok ? 0 : 1;
}
