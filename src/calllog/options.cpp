// The `Options` form: the titles and layouts of both call logs and the
// call-active beep.
#include "calllog/options.h"

#include <cmath>
#include <cstdio>

#include "bookdata/bookfile.h"
#include "calllog/calllog.h"
#include "common/msgbox.h"
#include "common/routines.h"
#include "common/scheme.h"
#include "common/session.h"
#include "forms/forms.h"
#include "help/help.h"
#include "logdata/logline.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/numeric.h"

namespace calllog {

namespace {

std::string IntervalText(double seconds) {
  // Whole numbers below 1e9 fit a long, so the cast is defined; the finite test keeps NaN and
  // infinities out of it. Other values are written with %g and a blank in the sign's place: 2.5
  // gives " 2.5".
  if (std::isfinite(seconds) && seconds == platform::Floor(seconds) && std::fabs(seconds) < 1e9) {
    return platform::NumberText(static_cast<long>(seconds));
  }
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s%g", seconds < 0 ? "" : " ", seconds);
  return buffer;
}

// Edits the settings held by the session. Loading copies them into the controls, and nothing goes
// back until Set, so Cancel only has to unload. Set copies the controls into the session and then
// has StoreOptions write the book file.
class OptionsForm : public forms::Form {
 public:
  explicit OptionsForm(common::Session& session) : forms::Form("Options"), session_(session) {}

  void Build() override {
    SetCaption("Telvox Options");
    SetBorderStyle(forms::kBorderDialog);
    SetWidth(66);
    SetHeight(17);

    BuildLogFrame("Frame1", "Log 1", "Log1Text", "Norm1Option", "&Normal", "Ext1Option", "&Extended",
                  "Title1", "&Title", 1);
    BuildLogFrame("Frame2", "Log 2", "Log2Text", "Norm2Option", "Nor&mal", "Ext2Option", "E&xtended",
                  "Title2", "T&itle", 33);

    using forms::Kind;
    // The places of the controls inside a frame count from that frame, which is why both log
    // frames can use the same numbers.
    forms::Control& frame3 = Add(Kind::Frame, "Frame3", 1, 7, 31, 5, "Call-Active Beep");
    Add(Kind::OptionButton, "BeepOn", 1, 0, 8, 1, "&On").SetContainer(&frame3);
    Add(Kind::OptionButton, "BeepOff", 1, 1, 8, 1, "O&ff").SetContainer(&frame3);
    forms::Control& interval = Add(Kind::TextBox, "BeepIntvl", 12, 0, 8, 1);
    interval.SetContainer(&frame3);
    forms::Control& seconds = Add(Kind::CommandButton, "Seconds", 12, 2, 13, 1, "secon&ds");
    seconds.SetContainer(&frame3);

    forms::Control& set = Add(Kind::CommandButton, "OkBut", 35, 8, 12, 1, "&Set");
    set.SetDefault(true);
    forms::Control& cancel = Add(Kind::CommandButton, "CancelBut", 50, 8, 12, 1, "&Cancel");
    cancel.SetCancel(true);
    forms::Control& help = Add(Kind::CommandButton, "HelpBut", 35, 10, 12, 1, "&Help");

    Add(Kind::Label, "Label2", 2, 13, 60, 1, "New Log Titles take effect when creating a new log file.");

    OnLoad = [this] { LoadSettings(); };
    set.OnClick = [this] {
      common::ResetIdle();
      SetOptions();
    };
    cancel.OnClick = [this] {
      common::ResetIdle();
      Unload();
    };
    help.OnClick = [this] {
      common::ResetIdle();
      help::ShowHelp(session_, "Telvox Options", 1);
      if (Loaded()) (*this)("Log1Text").SetFocus();
    };
    seconds.OnClick = [this] { SelectAll("BeepIntvl"); };
    interval.OnGotFocus = [this] { SelectAll("BeepIntvl"); };
  }

 private:
  // Builds the same frame for either log; only names, captions and the left edge differ. At left 1
  // and 33 with a width of 31, the frames leave one column between them.
  void BuildLogFrame(const std::string& frame_name, const std::string& frame_caption,
                     const std::string& text_name, const std::string& norm_name,
                     const std::string& norm_caption, const std::string& ext_name,
                     const std::string& ext_caption, const std::string& title_name,
                     const std::string& title_caption, int left) {
    using forms::Kind;
    forms::Control& frame = Add(Kind::Frame, frame_name, left, 0, 31, 6, frame_caption);
    forms::Control& text = Add(Kind::TextBox, text_name, 1, 0, 27, 1);
    text.SetContainer(&frame);
    forms::Control& title = Add(Kind::CommandButton, title_name, 17, 2, 11, 1, title_caption);
    title.SetContainer(&frame);
    Add(Kind::OptionButton, norm_name, 1, 2, 14, 1, norm_caption).SetContainer(&frame);
    Add(Kind::OptionButton, ext_name, 1, 3, 14, 1, ext_caption).SetContainer(&frame);

    // The handlers capture `text_name` by value: the parameter refers to a temporary string of the
    // caller, which is gone by the time an event arrives. They look the box up by that name when
    // they run.
    text.OnChange = [this, text_name] {
      if (!loading_) common::CheckLength(session_, (*this)(text_name).Text(), 25);
    };
    text.OnGotFocus = [this, text_name] { SelectAll(text_name); };
    title.OnClick = [this, text_name] { SelectAll(text_name); };
  }

  void SelectAll(const std::string& name) {
    forms::Control& box = (*this)(name);
    box.SetSelStart(0);
    box.SetSelLength(static_cast<int>(box.Text().size()));
    // SetFocus can bring SelectAll back in through OnGotFocus. The test ends that second call, as
    // the box then has the focus.
    if (!box.HasFocus()) box.SetFocus();
  }

  void LoadSettings() {
    common::ResetIdle();
    forms::Runtime& rt = forms::Runtime::Get();
    // Centres the form: on a screen 80 wide and 25 high, a form of 66 by 17 goes to left 7, top 4.
    SetLeft((rt.ScreenWidth() - Width()) / 2);
    SetTop((rt.ScreenHeight() - Height()) / 2);
    // The scheme is applied first, so that the label colour set in the loop below is the one that
    // stays.
    common::ApplyScheme(*this);
    for (const char* name : {"Frame1", "Frame2", "Frame3", "Norm1Option", "Ext1Option", "Norm2Option",
                             "Ext2Option", "BeepOn", "BeepOff", "Label2"}) {
      (*this)(name).SetForeColor(common::LabelColour());
    }
    // Titles are indexed by book number, so slots 1 and 2 are used and slot 0 is not.
    const bookdata::Settings& s = session_.settings;
    // Setting the text can raise OnChange; the flag keeps the length check for what the user types
    // and away from stored titles.
    loading_ = true;
    (*this)("Log1Text").SetText(s.log_title[1]);
    (*this)("Log2Text").SetText(s.log_title[2]);
    loading_ = false;
    (*this)(LogMode(s, 1) == 0 ? "Norm1Option" : "Ext1Option").SetValue(1);
    (*this)(LogMode(s, 2) == 0 ? "Norm2Option" : "Ext2Option").SetValue(1);
    (*this)("BeepOn").SetValue(s.beep_on != 0 ? 1 : 0);
    (*this)("BeepOff").SetValue(s.beep_on != 0 ? 0 : 1);
    (*this)("BeepIntvl").SetText(IntervalText(s.beep_interval));
  }

  // Asks to delete the book's log before its layout changes; false when
  // the layout stays as it was.
  bool ChangeLogMode(int book, int mode) {
    const std::string name = logdata::LogFileName(book);
    bookdata::Settings& s = session_.settings;
    // A log file holds lines of one layout, so the mode may change only once the old file is gone.
    // With no file there is nothing to ask, and the mode changes at once.
    if (common::FileExists(name) != 0) {
      forms::Runtime::Get().Beep();
      const int answer = common::ShowMessage("In order to change logging modes you must " + platform::CR +
                                                 "first delete the present logging file." + platform::CR +
                                                 platform::CR + "OK to delete file " + name + "?",
                                             common::kMsgNoYesDefaultNo, "");
      if (answer != common::kAnswerYes) return false;
      try {
        platform::DeleteFile(name);
      } catch (const platform::FileError& e) {
        common::ShowMessage(std::string("The logging mode stays as it was.") + platform::CR + e.what(),
                            common::kMsgOk, "");
        // The mode is left alone when the delete fails; otherwise lines of the new layout would
        // follow those of the old in the same file.
        return false;
      }
    }
    // Changes the session's copy only; SetOptions has it stored afterwards.
    s.log_mode[book] = mode;
    return true;
  }

  void ModeOf(int book, bool& keep_open) {
    const std::string n = std::to_string(book);
    const bool norm = (*this)("Norm" + n + "Option").Value() != 0;
    const int want = norm ? 0 : 1;
    const int now = LogMode(session_.settings, book);
    // An unchanged mode returns before any question, so pressing Set for a new title or beep never
    // offers to delete a log.
    if (want == now) return;
    if (!ChangeLogMode(book, want)) {
      // The flag is only ever set, never cleared, so a refusal for book 1 still holds after book 2
      // has gone through. The option button goes back to the mode in force.
      keep_open = true;
      (*this)((now == 0 ? "Norm" : "Ext") + n + "Option").SetValue(1);
    }
  }

  void SetOptions() {
    // The interval is checked before anything is assigned, so a bad one leaves titles, modes and
    // beep as they were.
    const std::optional<int> interval = ParseBeepInterval((*this)("BeepIntvl").Text());
    if (!interval) {
      common::ShowMessage("The beep interval must be a whole number of seconds from 1 to 32767.",
                          common::kMsgOk, "");
      if (Loaded()) SelectAll("BeepIntvl");
      return;
    }
    bookdata::Settings& s = session_.settings;
    s.log_title[1] = (*this)("Log1Text").Text();
    s.log_title[2] = (*this)("Log2Text").Text();
    bool keep_open = false;
    ModeOf(1, keep_open);
    ModeOf(2, keep_open);
    // On is kept as -1 and off as 0; readers here test only for nonzero.
    s.beep_on = (*this)("BeepOn").Value() != 0 ? -1 : 0;
    s.beep_interval = *interval;
    // The session already holds the new values at this point. A failed write does not take them
    // back, which is what the message tells the user, and the form still closes.
    try {
      StoreOptions(session_);
    } catch (const platform::FileError& e) {
      common::ShowMessage(std::string("The options could not be saved.") + platform::CR + e.what() +
                              platform::CR + "They apply until Telvox ends.",
                          common::kMsgOk, "");
    }
    // After a refused mode change the form stays open to show the restored button, though the
    // other options have already been applied.
    if (!keep_open && Loaded()) Unload();
  }

  common::Session& session_;
  bool loading_ = false;
};

}  // namespace

// Strips blanks at both ends and then accepts digits only: " 30 " gives 30 and "007" gives 7,
// while "", "0", "-5", "2.5" and "32768" give no value.
std::optional<int> ParseBeepInterval(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && text[begin] == ' ') ++begin;
  while (end > begin && text[end - 1] == ' ') --end;
  // At most five characters are left, so the value cannot pass 99999 and the sum cannot overflow.
  // The limit counts leading zeros too: "000005" is refused.
  if (begin == end || end - begin > 5) return std::nullopt;
  long value = 0;
  for (std::size_t i = begin; i < end; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  if (value < 1 || value > 32767) return std::nullopt;
  return static_cast<int>(value);
}

void StoreOptions(common::Session& session) {
  const bookdata::Settings& s = session.settings;
  // The record is read first and only the option fields are replaced, so whatever else it holds is
  // written back as it was.
  bookdata::Record rec = session.book.ReadSettingsRecord(2);
  rec.Set(bookdata::kLog1Title, s.log_title[1]);
  rec.Set(bookdata::kLog2Title, s.log_title[2]);
  // Both modes share one integer, so both are passed even when one has changed: Extended for book
  // 1 and Normal for book 2 give 2.
  rec.SetInt(bookdata::kLogModesOffset, logdata::LogModesValue(LogMode(s, 1), LogMode(s, 2)));
  rec.SetInt(bookdata::kBeepOnOffset, static_cast<std::int16_t>(s.beep_on != 0 ? -1 : 0));
  // NaN is replaced first because clamp would let it through, and converting it to an integer is
  // undefined. The clamp keeps the rounded value within 16 bits; halves go to the even neighbour,
  // so 2.5 is stored as 2.
  rec.SetInt(bookdata::kBeepIntervalOffset,
             static_cast<std::int16_t>(platform::RoundHalfEven(
                 std::isnan(s.beep_interval) ? -32768.0 : std::clamp(s.beep_interval, -32768.0, 32767.0))));
  session.book.WriteSettingsRecord(2, rec);
  session.book.Close();
}

void ShowOptions(common::Session& session) {
  OptionsForm& form = session.Get<OptionsForm>();
  // The controls are filled by OnLoad, so a form still loaded has to be unloaded first or it would
  // show its old contents.
  if (form.Loaded()) form.Unload();  // every showing fills it afresh
  form.Show(true);
  if (form.Loaded()) form.Unload();
}

}  // namespace calllog
