// The editor's window on the headless terminal at 80 by 25, driven through
// the whole event loop: keys dispatched to its text box, the screen
// composed and presented after each. A text of 32K against the floor of
// the same window holding one screenful, where a key can cost no less.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "common/scheme.h"
#include "common/session.h"
#include "editor/notepad.h"
#include "forms/forms.h"
#include "forms/headless_terminal.h"

namespace {

// Lines of 62 characters and CR LF, up to the given length.
std::string Text(std::size_t length) {
  std::string text;
  for (int line = 0; text.size() < length; ++line) {
    std::string row = "Line " + std::to_string(line) + ": the quick brown fox jumps over the lazy dog";
    row.resize(62, '.');
    text += row + "\r\n";
  }
  text.resize(length);
  return text;
}

// Paragraphs of about 600 characters in words of a few letters, CR LF
// between them, up to the given length: the rows word wrap shows.
std::string Paragraphs(std::size_t length) {
  std::string text;
  for (int word = 0; text.size() < length; ++word) {
    text += "word" + std::to_string(word % 97);
    text += word % 90 == 89 ? "\r\n" : " ";
  }
  text.resize(length);
  return text;
}

// The editor loaded and shown with a text, the caret at a place; with
// word wrap on when asked.
class EditorOnScreen {
 public:
  EditorOnScreen(const std::string& text, int caret, bool wrap = false) : terminal_(80, 25) {
    forms::Runtime& rt = forms::Runtime::Get();
    rt.Attach(&terminal_);
    common::ApplySample1();
    editor::ShowEditor(*session_);
    if (wrap) editor::NotePad(*session_).SwitchWordWrap();
    box().SetText(text);
    box().SetSelStart(caret);
    rt.Redraw();
  }
  ~EditorOnScreen() {
    // Gone without its question about the typed text, with its session.
    session_.reset();
    forms::Runtime::Get().Detach();
  }
  forms::Control& box() { return editor::NotePad(*session_).TextBox(); }

  // One key through the loop and onto the screen.
  void Key(int key_code, std::uint8_t ch) {
    forms::InputEvent event;
    event.key_code = key_code;
    event.ch = ch;
    terminal_.Push(event);
    forms::Runtime& rt = forms::Runtime::Get();
    rt.RunOnce();
    rt.Redraw();
  }

 private:
  forms::HeadlessTerminal terminal_;
  std::unique_ptr<common::Session> session_ = std::make_unique<common::Session>();
};

void TypeIntoTheMiddle(benchmark::State& state, std::size_t length, bool wrap = false) {
  EditorOnScreen editor(wrap ? Paragraphs(length) : Text(length), static_cast<int>(length / 2), wrap);
  for (auto _ : state) editor.Key('X', 'x');
  if (editor.box().Text().size() != length + state.iterations()) state.SkipWithError("keys were lost");
}

// 1,000 characters typed into the middle of a text that then holds 32767.
void BM_EditorTypeInto32K(benchmark::State& state) { TypeIntoTheMiddle(state, 32767 - 1000); }
BENCHMARK(BM_EditorTypeInto32K)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// The floor: the same keys into a text of one screenful.
void BM_EditorTypeIntoOneScreen(benchmark::State& state) { TypeIntoTheMiddle(state, 21 * 64); }
BENCHMARK(BM_EditorTypeIntoOneScreen)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// The same with word wrap, in paragraphs that wrap into rows.
void BM_EditorTypeInto32KWrapped(benchmark::State& state) { TypeIntoTheMiddle(state, 32767 - 1000, true); }
BENCHMARK(BM_EditorTypeInto32KWrapped)->Iterations(1000)->Unit(benchmark::kMicrosecond);

void BM_EditorTypeIntoOneScreenWrapped(benchmark::State& state) { TypeIntoTheMiddle(state, 21 * 64, true); }
BENCHMARK(BM_EditorTypeIntoOneScreenWrapped)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// Page Down from the top to the end of a 32K text, then Page Up back,
// again and again.
void PageThrough(benchmark::State& state, std::size_t length, bool wrap = false) {
  EditorOnScreen editor(wrap ? Paragraphs(length) : Text(length), 0, wrap);
  int direction = forms::kKeyPageDown;
  for (auto _ : state) {
    const int before = editor.box().SelStart();
    editor.Key(direction, 0);
    if (editor.box().SelStart() == before)
      direction = direction == forms::kKeyPageDown ? forms::kKeyPageUp : forms::kKeyPageDown;
  }
}

void BM_EditorPageThrough32K(benchmark::State& state) { PageThrough(state, 32767); }
BENCHMARK(BM_EditorPageThrough32K)->Iterations(500)->Unit(benchmark::kMicrosecond);

// The floor: the caret moved a page in a text of two screenfuls.
void BM_EditorPageThroughTwoScreens(benchmark::State& state) { PageThrough(state, 42 * 64); }
BENCHMARK(BM_EditorPageThroughTwoScreens)->Iterations(500)->Unit(benchmark::kMicrosecond);

void BM_EditorPageThrough32KWrapped(benchmark::State& state) { PageThrough(state, 32767, true); }
BENCHMARK(BM_EditorPageThrough32KWrapped)->Iterations(500)->Unit(benchmark::kMicrosecond);

void BM_EditorPageThroughTwoScreensWrapped(benchmark::State& state) { PageThrough(state, 42 * 64, true); }
BENCHMARK(BM_EditorPageThroughTwoScreensWrapped)->Iterations(500)->Unit(benchmark::kMicrosecond);

}  // namespace
