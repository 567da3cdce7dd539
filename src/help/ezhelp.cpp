// The help viewer: `ShowHelp` and the help window `EZHelp`.
#include "help/ezhelp.h"

#include <utility>

#include "common/msgbox.h"
#include "common/routines.h"
#include "common/scheme.h"
#include "common/session.h"
#include "help/help.h"
#include "help/helpfile.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/utf8.h"

namespace help {

namespace {

// The request being served: set by ShowHelp, read by the window's Load.
struct HelpRequest {
  int help_file = 0;
  std::string topic;
};

// What the help viewer keeps for the run besides its windows.
struct HelpState {
  HelpRequest request;
  TopicPrinter printer;
  std::string remembered_topic;
};

HelpRequest& Request(common::Session& session) { return session.Get<HelpState>().request; }

TopicPrinter& Printer(common::Session& session) { return session.Get<HelpState>().printer; }

void SetPointer(forms::MousePointer pointer) { forms::Runtime::Get().SetMousePointer(pointer); }

}  // namespace

std::string& RememberedTopic(common::Session& session) { return session.Get<HelpState>().remembered_topic; }

void SetTopicPrinter(common::Session& session, TopicPrinter printer) {
  Printer(session) = std::move(printer);
}

EZHelpForm::EZHelpForm(common::Session& session) : forms::Form("EZHelp"), session_(session) {}

// Creates the controls and wires the handlers; the file is read later, in OnLoad, which relies on
// list_, text_box_ and hint_ being set here.
void EZHelpForm::Build() {
  SetCaption("Help");
  Move(0, 0, 80, 24);

  Menu().Add("endhelpcom", "E&xit").OnClick = [this] { Unload(); };
  Menu().Add("OptionsMenu", " &No SubTopics").OnClick = [this] { SwitchSubtopics(); };
  Menu().Add("PrintMenu", " &Print").OnClick = [this] { PrintTopic(); };

  forms::Control& list = Add(forms::Kind::ListBox, "List1", 0, 0, 24, 19);
  forms::Control& text = Add(forms::Kind::TextBox, "Text1", 25, 0, kHelpTextWidth, 19);
  list_ = &list;
  text_box_ = &text;
  text.SetMultiLine(true);
  text.SetLocked(true);
  hint_ = &Add(forms::Kind::Label, "Label2", 0, 20, 78, 1, kHintCaption);

  OnLoad = [this] { LoadHelpFile(); };
  OnActivate = [] { SetPointer(forms::MousePointer::Default); };
  OnUnload = [this](int&) {
    text_.clear();
    text_box_->SetText("");
  };

  list.OnClick = [this] { ShowTopic(); };
  list.OnGotFocus = [] { SetPointer(forms::MousePointer::Default); };
  text.OnGotFocus = [this] {
    SetPointer(forms::MousePointer::Default);
    // The title is highlighted: up to and including the first ":".
    forms::Control& t = *text_box_;
    std::size_t colon = t.Text().find(':');
    // With "NOTES: how to" the colon is at 5 and 6 bytes are selected; without a colon the length
    // is 0 and the cursor just goes to the start.
    t.SelectBytes(0, colon == std::string::npos ? 0 : static_cast<int>(colon) + 1);
  };
  // Builds one key handler per control, each holding the control that Tab moves to. Ctrl+Tab and
  // Alt+Tab pass through unchanged, while Shift+Tab acts like Tab, because there are just two
  // stops.
  auto keys = [this](forms::Control* other) {
    return [this, other](int& key_code, int shift) {
      common::ResetIdle();
      if (key_code == forms::kKeyEscape) {
        key_code = 0;
        Unload();
      } else if (key_code == forms::kKeyTab && (shift & (forms::kCtrl | forms::kAlt)) == 0) {
        key_code = 0;
        other->SetFocus();
      }
    };
  };
  list.OnKeyDown = keys(&text);
  text.OnKeyDown = keys(&list);
}

// Serves the request that ShowHelp stored before loading the window. A failure sets failed_ and
// returns; the window stays loaded until ShowHelp sees the flag and unloads it.
void EZHelpForm::LoadHelpFile() {
  common::ResetIdle();
  Centre();
  common::ApplyScheme(*this);
  hint_->SetForeColor(common::SchemeText());
  failed_ = false;
  text_.clear();

  const int help_file = Request(session_).help_file;
  std::string name;
  if (help_file == 4) {
    // ShowHelp has set the busy pointer, which would be wrong while the picker waits for the user.
    SetPointer(forms::MousePointer::Default);
    name = PickUserHelpFile(session_);
    if (name.empty()) {
      failed_ = true;
      return;
    }
    // Drops a four-character ending: "MyFile.hlp" gives "MyFile". A name of four characters or
    // fewer stays whole.
    SetCaption(name.size() > 4 ? name.substr(0, name.size() - 4) : name);
    SetPointer(forms::MousePointer::Busy);
  } else {
    name = HelpFileName(help_file);
    SetCaption(HelpWindowTitle(help_file));
  }

  const std::string path = help_file == 4 ? platform::ResolveName(name) : LocateHelpFile(name);
  HelpFileContent content = ReadHelpFile(path);
  switch (content.status) {
    case HelpReadStatus::kTooLong:
      SetPointer(forms::MousePointer::Default);
      common::ShowMessage(kTooLongMessage, common::kMsgOk, "");
      failed_ = true;
      return;
    case HelpReadStatus::kMissing:
      SetPointer(forms::MousePointer::Default);
      common::ShowMessage(CantFindMessage(name), common::kMsgOk, "");
      failed_ = true;
      return;
    case HelpReadStatus::kOk:
      break;
  }
  text_ = std::move(content.text);
  // A UTF-8 help file ("My*.hlp" as a user writes one) shows as UTF-8.
  text_box_->SetEncoding(platform::EncodingOfText(text_));
  // Both this flag and the encoding must be set before BuildList, which reads them.
  subtopics_ = true;
  BuildList();
  SetPointer(forms::MousePointer::Default);
}

forms::Control& EZHelpForm::Topics() {
  Load();
  return *list_;
}

void EZHelpForm::BuildList() {
  forms::Control& list = *list_;
  list.Clear();
  TopicList topics = BuildTopicList(text_, subtopics_, RememberedTopic(session_));
  // Copied before the conversion below, because ShowTopic looks a title up in text_, which holds
  // the file's own bytes.
  titles_ = topics.titles;
  if (text_box_->Encoding() == platform::TextEncoding::Utf8) {
    for (std::string& title : topics.titles)
      title = platform::Utf8ToCodePage(title, platform::ControlCharacters::Blank);
  }
  list.SetItems(topics.titles);
  // With 40 titles and the remembered one at index 5, entry 23 is selected first and then entry 5;
  // the reverse order would leave entry 23 selected.
  for (int index : InitialSelections(topics, subtopics_)) list.SetListIndex(index);
}

void EZHelpForm::ShowTopic() {
  common::ResetIdle();
  forms::Control& text = *text_box_;
  // Drops the title highlight first, so that it does not linger when no topic is found and the old
  // text stays.
  text.SelectBytes(static_cast<int>(text.Text().size()), 0);
  auto shown = TopicText(text_, SelectedTitle(), subtopics_);
  if (!shown) return;
  text.SetText(*shown);
  text.SetSelStart(0);
}

void EZHelpForm::SwitchSubtopics() {
  common::ResetIdle();
  forms::MenuItem& item = MenuNamed("OptionsMenu");
  // The caption holds the state: "No" in it means subtopics are listed now and the command hides
  // them. The test fits both the "&No" from Build and the "No" set below.
  if (item.Caption().find("No") != std::string::npos) {
    item.SetCaption("    &SubTopics");
    subtopics_ = false;
  } else {
    item.SetCaption(" No &SubTopics");
    subtopics_ = true;
    // Has to come before BuildList, which replaces the titles and looks for this one. Leading
    // blanks are kept, since BuildTopicList compares whole titles and a subtopic begins with a
    // blank.
    RememberedTopic(session_) = platform::RTrim(SelectedTitle());
  }
  BuildList();
}

void EZHelpForm::PrintTopic() {
  common::ResetIdle();
  const std::string title = Trim(SelectedTitle());
  if (Printer(session_)) {
    // A copy: printing may show help again, which may replace the printer.
    TopicPrinter printer = Printer(session_);
    printer(title, *text_box_);
  } else {
    common::ShowMessage(kPrintNotAvailableMessage, common::kMsgOk, "");
  }
}

std::string EZHelpForm::SelectedTitle() {
  const int index = list_->ListIndex();
  // The list is not sorted: its entries stand in the order of the titles.
  if (index >= 0 && index < static_cast<int>(titles_.size())) return titles_[static_cast<std::size_t>(index)];
  return list_->Text();
}

EZHelpForm& EZHelp(common::Session& session) { return session.Get<EZHelpForm>(); }

void ShowHelp(common::Session& session, const std::string& topic, int help_file) {
  common::ResetIdle();
  SetPointer(forms::MousePointer::Busy);
  EZHelpForm& form = EZHelp(session);
  // Taken before Topics, which loads the window and so would hide whether it was open before this
  // call.
  const bool already_shown = form.Loaded() && form.Visible();
  HelpRequest& request = Request(session);
  request.help_file = help_file;
  request.topic = topic;

  // Reaching into the window loads it, and loading reads the file.
  forms::Control& list = form.Topics();
  std::vector<std::string> titles;
  for (int i = 0; i < list.ListCount(); ++i) titles.push_back(list.List(i));
  // The search runs on the titles as listed, already converted to the code page. An index of -1
  // leaves the selection that BuildList made.
  int index = FindRequestedTopic(titles, request.topic);
  if (index >= 0) list.SetListIndex(index);

  SetPointer(forms::MousePointer::Default);
  request.topic.clear();

  // An earlier call is still showing the window, so this one just moves the selection and returns
  // without a second modal Show.
  if (already_shown) {
    common::ShowMessage(kHelpInHelpMessage, common::kMsgOk, "");
    return;
  }
  if (form.Failed()) {
    form.Unload();
    return;
  }
  form.Show(true);
  // Exit and Escape have unloaded the window already; unloading it otherwise makes the next call
  // read its file afresh.
  if (form.Loaded()) form.Unload();
}

}  // namespace help
