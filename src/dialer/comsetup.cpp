// The SetUp window: the modem's port (or no modem), tone or pulse, the
// set-up lines sent before and after a dial, the prefix and the speaker
// volumes. Done writes them to settings record 1 and to memory.
#include <cctype>

#include "bookdata/bookfile.h"
#include "common/mainwindow.h"
#include "common/msgbox.h"
#include "common/routines.h"
#include "common/scheme.h"
#include "common/session.h"
#include "dialer/dialer.h"
#include "dialer/dialsequence.h"
#include "dialer/line.h"
#include "dialer/modem.h"
#include "help/help.h"
#include "platform/files.h"
#include "platform/lineport.h"
#include "platform/sipengine.h"
#include "platform/text.h"

namespace dialer {

namespace {

void SelectAll(forms::Control& box) {
  box.SetSelStart(0);
  box.SetSelLength(static_cast<int>(box.Text().size()));
}

// Selects after moving the focus, so the text is marked even when the box already had the focus
// and OnGotFocus does not run.
void SelectAndFocus(forms::Control& box) {
  box.SetFocus();
  SelectAll(box);
}

// Refuses a volume that is not a whole number from 0 to 99 and puts the
// user back into its box.
bool TakeVolume(SetUpForm& form, const char* box, const char* which, int* volume) {
  if (ParseVolume(form(box).Text(), volume)) return true;
  common::ShowMessage(std::string("The ") + which + " volume must be a whole number from 0 to 99.",
                      common::kMsgOk, "");
  SelectAndFocus(form(box));
  return false;
}

// Checks both volumes before anything is written, so a refused one leaves the record, the memory
// and the window as they were. After that the record is written first, memory follows, and
// LineChanged comes last, when the new settings are already in place.
void Done(common::Session& session, SetUpForm& form) {
  common::ResetIdle();
  int hi = 0, lo = 0;
  // A refused Hi volume stops the test before Lo, so the user gets one message and the focus stays
  // in the box it names.
  if (!TakeVolume(form, "HiVol", "Hi", &hi) || !TakeVolume(form, "LoVol", "Lo", &lo)) return;

  // Stays empty when none of the four ports is chosen, as with No Modem; otherwise index 2, for
  // example, gives "COM3:".
  std::string port;
  for (int i = 0; i < 4; ++i) {
    if (form("PortOpt", i).Value()) {
      port = "COM" + std::to_string(i + 1) + ":";
      break;
    }
  }
  const bool no_modem = form("PortOpt", 4).Value() != 0;
  const std::string mode = form("DialOption", 0).Value() ? "DT" : "DP";

  // The whole record is read first so that the fields this window does not edit keep their stored
  // values.
  bookdata::Record rec = session.book.ReadSettingsRecord(1);
  rec.Set(bookdata::kComPortName, port);
  rec.Set(bookdata::kPreModemSetUpStr, form("PreModemSetUp").Text());
  rec.Set(bookdata::kPostModemSetUpStr, form("PostModemSetUp").Text());
  rec.Set(bookdata::kDialPrefix, form("Prefix").Text());
  rec.SetInt(bookdata::kNoModemOffset, static_cast<std::int16_t>(no_modem ? -1 : 0));
  rec.Set(bookdata::kDialMode, mode);
  // Both volumes share one 16-bit number: Hi 7 and Lo 5 give 705. The largest pair, 99 and 99,
  // gives 9999, which still fits.
  rec.SetInt(bookdata::kRedialVolumeOffset, static_cast<std::int16_t>(hi != 0 ? hi * 100 + lo : 0));
  session.book.WriteSettingsRecord(1, rec);
  session.book.Close();

  // Memory holds what the record holds, so the next start reads the same.
  bookdata::Settings& s = session.settings;
  // The texts are read back from the record rather than from the boxes, so memory gets them in the
  // form the record gave them.
  s.port_name = rec.Get(bookdata::kComPortName);
  s.pre_modem = rec.Get(bookdata::kPreModemSetUpStr);
  s.post_modem = rec.Get(bookdata::kPostModemSetUpStr);
  s.dial_prefix = rec.Get(bookdata::kDialPrefix);
  s.no_modem = no_modem ? -1 : 0;
  // Gives "ATDT" or "ATDP"; OnLoad looks at the third and fourth characters to choose between tone
  // and pulse.
  s.dial_command = "AT" + mode;
  s.redial_hi = hi;
  s.redial_lo = lo;

  session.Main().ModemStatus().SetCaption(ModemStatusText(s));
  // The session owns the form object, so it outlives Unload and SetUp returns the same one next
  // time.
  form.Unload();
  LineChanged(session);
}

// What the chosen port is: a serial device or a SIP line, or what is wrong
// with the variable that names it.
std::string PortDescription(common::Session& session, SetUpForm& form) {
  if (form("PortOpt", 4).Value()) return "No Modem: numbers are dialed by hand, then timed.";
  for (int i = 0; i < 4; ++i) {
    if (!form("PortOpt", i).Value()) continue;
    const std::string port = "COM" + std::to_string(i + 1) + ":";
    const platform::PortLine line = platform::PortLineOf(port);
    switch (line.kind) {
      case platform::PortLine::Kind::kSerial:
        return port + " is the serial device " + line.device + ".";
      case platform::PortLine::Kind::kSipEngine: {
        std::string text =
            port + " is a SIP line through baresip at " + platform::EngineAddressText(line.host, line.port) + ".";
        // What is known of it when it is the line in use.
        Line* current = platform::RTrim(session.settings.port_name) == port ? CurrentLine(session) : nullptr;
        // The current line is null unless the chosen port is also the stored one, so another
        // port's trouble is never shown under this choice.
        if (current && current->ReportsAnswer() && !current->Trouble().empty()) text += " " + current->Trouble();
        return text;
      }
      case platform::PortLine::Kind::kInvalid:
        return port + " " + line.error;
    }
  }
  // Reached when no option is set, for example when neither a port nor No Modem was stored; the
  // label is then empty.
  return "";
}

}  // namespace

// Trims blanks and tabs at both ends, then accepts up to two digits: " 7 " gives 7 and an empty
// text gives 0, while "-5" is refused. On false the caller's volume is left unchanged.
bool ParseVolume(const std::string& text, int* volume) {
  std::size_t first = 0, last = text.size();
  while (first < last && (text[first] == ' ' || text[first] == '\t')) ++first;
  while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t')) --last;
  const std::string digits = text.substr(first, last - first);
  // Two characters at most keep the value within 99 and std::stoi clear of overflow. Leading zeros
  // count as well, so "007" is refused.
  if (digits.size() > 2) return false;
  for (const char c : digits)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  *volume = digits.empty() ? 0 : std::stoi(digits);
  return true;
}

SetUpForm::SetUpForm(common::Session& session) : forms::Form("SetUp"), session_(session) {}

void SetUpForm::Build() {
  SetCaption("Setup");
  Move(0, 0, 52, 21);

  using forms::Kind;
  forms::Control& frame1 = Add(Kind::Frame, "Frame1", 1, 0, 17, 7, "ComPort:");
  // The order matters: index 0 to 3 stands for COM1 to COM4 and 4 for No Modem, which Done,
  // PortDescription and OnLoad all rely on.
  const char* ports[] = {"&1", "&2", "&3", "&4", "&No Modem"};
  for (int i = 0; i < 5; ++i) {
    forms::Control& option = AddAt(Kind::OptionButton, "PortOpt", i, 1, i, 14, 1, ports[i]);
    option.SetContainer(&frame1);
    option.OnClick = [this] { (*this)("PortInfo").SetCaption(PortDescription(session_, *this)); };
  }
  forms::Control& frame2 = Add(Kind::Frame, "Frame2", 1, 7, 17, 4);
  // Index 0 is tone and 1 is pulse, as Done and OnLoad expect.
  const char* modes[] = {"&Tone", "&Pulse"};
  for (int i = 0; i < 2; ++i)
    AddAt(Kind::OptionButton, "DialOption", i, 1, i, 14, 1, modes[i]).SetContainer(&frame2);

  struct Line {
    const char* button;
    const char* caption;
    const char* box;
    int max;
    int top;
  } lines[] = {{"PreModemBut", "Pr&e-Modem Setup", "PreModemSetUp", 20, 0},
               {"PostModemBut", "P&ost-Modem Setup", "PostModemSetUp", 25, 3},
               {"PrefixBut", "P&refix", "Prefix", 20, 6}};
  for (const Line& line : lines) {
    forms::Control& button = Add(Kind::CommandButton, line.button, 20, line.top, 20, 1, line.caption);
    forms::Control& box = Add(Kind::TextBox, line.box, 20, line.top + 1, 28, 1);
    // The handlers run long after this loop and its table are gone, so they capture copies of the
    // name and limit, not the loop's reference.
    const std::string name = line.box;
    const int max = line.max;
    button.OnClick = [this, name] {
      common::ResetIdle();
      SelectAndFocus((*this)(name));
    };
    box.OnGotFocus = [this, name] { SelectAll((*this)(name)); };
    // Going over the limit only warns; Done hands the box's text to the record whatever its
    // length.
    box.OnChange = [this, name, max] { common::CheckLength(session_, (*this)(name).Text(), max); };
  }

  Add(Kind::Label, "Label3", 20, 9, 11, 1, "Redial Vol");
  Add(Kind::TextBox, "HiVol", 31, 9, 4, 1);
  Add(Kind::Label, "Label1", 36, 9, 3, 1, "Hi ");
  Add(Kind::TextBox, "LoVol", 40, 9, 4, 1);
  Add(Kind::Label, "Label2", 45, 9, 3, 1, "Lo");
  // A level shows with its leading blank; typing a new one replaces it.
  for (const char* name : {"HiVol", "LoVol"}) {
    const std::string box = name;
    (*this)(box).OnGotFocus = [this, box] { SelectAll((*this)(box)); };
  }

  forms::Control& ok = Add(Kind::CommandButton, "OkBut", 3, 12, 12, 1, "&Done");
  ok.SetDefault(true);  // Enter in a box is Done
  ok.OnClick = [this] { Done(session_, *this); };
  forms::Control& cancel = Add(Kind::CommandButton, "CancelBut", 19, 12, 12, 1, "&Cancel");
  cancel.SetCancel(true);
  // Nothing needs undoing here, because the record and the settings change only in Done.
  cancel.OnClick = [this] {
    common::ResetIdle();
    Unload();
  };
  // What the chosen port is.
  forms::Control& info = Add(Kind::Label, "PortInfo", 1, 14, 48, 5);
  info.SetWordWrap(true);
  forms::Control& help = Add(Kind::CommandButton, "HelpBut", 35, 12, 12, 1, "&Help");
  help.OnClick = [this] {
    common::ResetIdle();
    help::ShowHelp(session_, "Com Port Setup", 1);
  };

  // Fills the text boxes from the settings in memory at each load, so edits dropped by Cancel do
  // not come back.
  OnLoad = [this] {
    common::ResetIdle();
    forms::Form& phone = session_.Main().Window();
    // One row above the main window, but never above row 0: a Top of 5 gives 4, and 0 stays 0.
    Move(phone.Left() + 4, phone.Top() > 0 ? phone.Top() - 1 : 0);
    common::ApplyScheme(*this);
    for (const char* name : {"Label1", "Label2", "Label3"}) (*this)(name).SetForeColor(common::LabelColour());

    const bookdata::Settings& s = session_.settings;
    const std::string port = platform::RTrim(s.port_name);
    // The length is tested before the fourth character is read. "COM3:" selects option 2, since
    // '3' - '1' is 2; a name that fails the test selects no port.
    if (port.find("COM") != std::string::npos && port.size() >= 4 && port[3] >= '1' && port[3] <= '4')
      (*this)("PortOpt", port[3] - '1').SetValue(1);
    if (s.no_modem != 0)
      (*this)("PortOpt", 4).SetValue(1);
    else
      (*this)("PortOpt", 4).SetValue(0);
    // The length test comes first because substr throws when its start lies past the end. A
    // command that is short or not "DT" at that place shows as pulse.
    const bool tone = s.dial_command.size() >= 4 && s.dial_command.substr(2, 2) == "DT";
    (*this)("DialOption", tone ? 0 : 1).SetValue(1);
    (*this)("HiVol").SetText(platform::NumberText(s.redial_hi));
    (*this)("LoVol").SetText(platform::NumberText(s.redial_lo));
    (*this)("PreModemSetUp").SetText(platform::RTrim(s.pre_modem));
    (*this)("PostModemSetUp").SetText(platform::RTrim(s.post_modem));
    (*this)("Prefix").SetText(platform::RTrim(s.dial_prefix));
    (*this)("PortInfo").SetCaption(PortDescription(session_, *this));
  };
}

// The form can be constructed from a session, so Get passes the session in when it makes the form
// on the first call.
SetUpForm& SetUp(common::Session& session) { return session.Get<SetUpForm>(); }

}  // namespace dialer
