// The help viewer: `ShowHelp` and the help window `EZHelp`.
#include "help/ezhelp.h"

#include <memory>
#include <utility>

#include "common/msgbox.h"
#include "common/routines.h"
#include "common/scheme.h"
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

HelpRequest& Request() {
  static HelpRequest request;
  return request;
}

TopicPrinter& Printer() {
  static TopicPrinter printer;
  return printer;
}

void SetPointer(forms::MousePointer pointer) { forms::Runtime::Get().SetMousePointer(pointer); }

}  // namespace

std::string& RememberedTopic() {
  static std::string topic;
  return topic;
}

namespace {
std::unique_ptr<EZHelpForm>& HelpSlot() {
  static std::unique_ptr<EZHelpForm> form;
  return form;
}
}  // namespace

void ResetHelpState() {
  RememberedTopic().clear();
  Request() = HelpRequest{};
  HelpSlot() = std::make_unique<EZHelpForm>();
  ResetHelpFileForm();
}

void SetTopicPrinter(TopicPrinter printer) { Printer() = std::move(printer); }

EZHelpForm::EZHelpForm() : forms::Form("EZHelp") {}

void EZHelpForm::Build() {
  SetCaption("Help");
  Move(0, 0, 80, 24);

  Menu().Add("endhelpcom", "E&xit").OnClick = [this] { Unload(); };
  Menu().Add("OptionsMenu", " &No SubTopics").OnClick = [this] { SwitchSubtopics(); };
  Menu().Add("PrintMenu", " &Print").OnClick = [this] { PrintTopic(); };

  forms::Control& list = Add(forms::Kind::ListBox, "List1", 0, 0, 24, 19);
  forms::Control& text = Add(forms::Kind::TextBox, "Text1", 25, 0, kHelpTextWidth, 19);
  text.SetMultiLine(true);
  text.SetLocked(true);
  Add(forms::Kind::Label, "Label2", 0, 20, 78, 1, kHintCaption);

  OnLoad = [this] { LoadHelpFile(); };
  OnActivate = [] { SetPointer(forms::MousePointer::Default); };
  OnUnload = [this](int&) {
    text_.clear();
    if (forms::Control* t = Find("Text1")) t->SetText("");
  };

  list.OnClick = [this] { ShowTopic(); };
  list.OnGotFocus = [] { SetPointer(forms::MousePointer::Default); };
  text.OnGotFocus = [this] {
    SetPointer(forms::MousePointer::Default);
    // The title is highlighted: up to and including the first ":".
    forms::Control& t = (*this)("Text1");
    std::size_t colon = t.Text().find(':');
    t.SelectBytes(0, colon == std::string::npos ? 0 : static_cast<int>(colon) + 1);
  };
  auto keys = [this](const char* other) {
    return [this, other](int& key_code, int shift) {
      common::ResetIdle();
      if (key_code == forms::kKeyEscape) {
        key_code = 0;
        Unload();
      } else if (key_code == forms::kKeyTab && (shift & (forms::kCtrl | forms::kAlt)) == 0) {
        key_code = 0;
        (*this)(other).SetFocus();
      }
    };
  };
  list.OnKeyDown = keys("Text1");
  text.OnKeyDown = keys("List1");
}

void EZHelpForm::LoadHelpFile() {
  common::ResetIdle();
  Centre();
  common::ApplyScheme(*this);
  (*this)("Label2").SetForeColor(common::SchemeText());
  failed_ = false;
  text_.clear();

  const int help_file = Request().help_file;
  std::string name;
  if (help_file == 4) {
    SetPointer(forms::MousePointer::Default);
    name = PickUserHelpFile();
    if (name.empty()) {
      failed_ = true;
      return;
    }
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
      common::ShowMessage(kTooLongMessage, 0, "");
      failed_ = true;
      return;
    case HelpReadStatus::kMissing:
      SetPointer(forms::MousePointer::Default);
      common::ShowMessage(CantFindMessage(name), 0, "");
      failed_ = true;
      return;
    case HelpReadStatus::kOk:
      break;
  }
  text_ = std::move(content.text);
  // A UTF-8 help file ("My*.hlp" as a user writes one) shows as UTF-8.
  (*this)("Text1").SetEncoding(platform::EncodingOfText(text_));
  subtopics_ = true;
  BuildList();
  SetPointer(forms::MousePointer::Default);
}

void EZHelpForm::BuildList() {
  forms::Control& list = (*this)("List1");
  list.Clear();
  TopicList topics = BuildTopicList(text_, subtopics_, RememberedTopic());
  titles_ = topics.titles;
  if ((*this)("Text1").Encoding() == platform::TextEncoding::Utf8) {
    for (std::string& title : topics.titles)
      title = platform::Utf8ToCodePage(title, platform::ControlCharacters::Blank);
  }
  list.SetItems(topics.titles);
  for (int index : InitialSelections(topics, subtopics_)) list.SetListIndex(index);
}

void EZHelpForm::ShowTopic() {
  common::ResetIdle();
  forms::Control& text = (*this)("Text1");
  text.SelectBytes(static_cast<int>(text.Text().size()), 0);
  auto shown = TopicText(text_, SelectedTitle(), subtopics_);
  if (!shown) return;
  text.SetText(*shown);
  text.SetSelStart(0);
}

void EZHelpForm::SwitchSubtopics() {
  common::ResetIdle();
  forms::MenuItem& item = MenuNamed("OptionsMenu");
  if (item.Caption().find("No") != std::string::npos) {
    item.SetCaption("    &SubTopics");
    subtopics_ = false;
  } else {
    item.SetCaption(" No &SubTopics");
    subtopics_ = true;
    RememberedTopic() = platform::RTrim(SelectedTitle());
  }
  BuildList();
}

void EZHelpForm::PrintTopic() {
  common::ResetIdle();
  const std::string title = Trim(SelectedTitle());
  if (Printer()) {
    // A copy: printing may show help again, which may replace the printer.
    TopicPrinter printer = Printer();
    printer(title, (*this)("Text1"));
  } else {
    common::ShowMessage(kPrintNotAvailableMessage, 0, "");
  }
}

std::string EZHelpForm::SelectedTitle() {
  forms::Control& list = (*this)("List1");
  const int index = list.ListIndex();
  // The list is not sorted: its entries stand in the order of the titles.
  if (index >= 0 && index < static_cast<int>(titles_.size())) return titles_[static_cast<std::size_t>(index)];
  return list.Text();
}

EZHelpForm& EZHelp() {
  if (!HelpSlot()) HelpSlot() = std::make_unique<EZHelpForm>();
  return *HelpSlot();
}

void ShowHelp(const std::string& topic, int help_file) {
  common::ResetIdle();
  SetPointer(forms::MousePointer::Busy);
  EZHelpForm& form = EZHelp();
  const bool already_shown = form.Loaded() && form.Visible();
  Request().help_file = help_file;
  Request().topic = topic;

  // Reaching into the window loads it, and loading reads the file.
  forms::Control& list = form("List1");
  std::vector<std::string> titles;
  for (int i = 0; i < list.ListCount(); ++i) titles.push_back(list.List(i));
  int index = FindRequestedTopic(titles, Request().topic);
  if (index >= 0) list.SetListIndex(index);

  SetPointer(forms::MousePointer::Default);
  Request().topic.clear();

  if (already_shown) {
    common::ShowMessage(kHelpInHelpMessage, 0, "");
    return;
  }
  if (form.Failed()) {
    form.Unload();
    return;
  }
  form.Show(true);
  if (form.Loaded()) form.Unload();
}

}  // namespace help
