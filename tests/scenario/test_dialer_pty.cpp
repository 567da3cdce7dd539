// Dial cycles on a real pseudo-terminal line, which is what shows that the
// port's termios set-up, its locks and the bytes both ways really work:
// the rest of the dialer's scenarios use the modem in memory.
#include <unistd.h>

#include "platform/files.h"
#include "platform/serial.h"
#include "scenario/test_dialer_fixture.h"

namespace dialertest {
namespace {

using Texts = std::vector<std::string>;

TEST_F(PtyDialerScenario, BusyRedialAndAnswerThroughARealLine) {
  // The modem echoes every line (E1); the busy answer comes in the same
  // read as the echo of the dial line.
  modem.ScriptReply("ATQ", "ATQ0X4V0E1M1L3\r0\r");
  modem.ScriptReply("ATDT", "ATDT555\r");
  Start(Config{}, {{"Alice Smith", "555"}});
  Pick('A');
  Dial();
  ASSERT_TRUE(ConnectShown());
  const std::string lock = platform::SerialLockFileName(lock_dir_, modem.SlavePath());
  EXPECT_EQ(platform::FileExists(lock), 1);  // held while the cycle runs
  Polls();
  EXPECT_EQ(ConnectText("ConnectLabel"), "Lift Receiver");
  modem.Send("ATDT555\r7\xFE\r");
  Polls();
  ASSERT_TRUE(ConnectShown());
  EXPECT_EQ(ConnectText("ConnectLabel"), "  Redialing - hang up receiver");
  modem.Send("10\r");
  Polls();
  EXPECT_EQ(ConnectText("ConnectLabel"), "Connect 2400");
  Connected();
  EXPECT_EQ(Lines(), (Texts{"ATQ0X4V0E1M1L3", "ATDT555", "ATV1H0", "ATL1", "ATQ0X4V0E1M1L3", "ATDT555",
                            "ATV1H0", "ATL1"}));
  const std::vector<double> t = Times();
  EXPECT_DOUBLE_EQ(t[1] - t[0], 0.5);
  EXPECT_DOUBLE_EQ(t[3] - t[2], 0.5);
  EXPECT_EQ(Phone("CallStatus").Caption(), "Call in Progress");
  EXPECT_EQ(platform::FileExists(lock), 0);  // the port is given back after each cycle
}

TEST_F(PtyDialerScenario, PortHeldByAnotherProgramIsNamed) {
  Start(Config{}, {{"Alice Smith", "555"}});
  Pick('A');
  modem.Hold();  // flock on the device, as another serial program holds it
  Dial();
  EXPECT_TRUE(MessageShows("Problem communicating over COM1:"));
  EXPECT_TRUE(MessageShows("is in use by process " + std::to_string(getpid())));
  h.Enter();
  EXPECT_FALSE(ConnectShown());
  EXPECT_TRUE(Lines().empty());
  modem.Release();
  Dial();
  EXPECT_TRUE(ConnectShown());
  CancelDial();
  EXPECT_EQ(Lines().size(), 4u);
}

}  // namespace
}  // namespace dialertest
