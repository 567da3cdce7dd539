// A call dialed by the modem is logged like a call dialed by hand.
#include <gtest/gtest.h>

#include "test_dialer_fixture.h"

namespace {

using dialertest::Config;
using dialertest::DialerScenario;
using dialertest::Entry;

class ModemCallLog : public DialerScenario {};

TEST_F(ModemCallLog, ModemDialedCallIsLoggedWithItsJobCode) {
  std::string codes = std::string("ACME") + std::string(8, ' ') + std::string("\x01\x00", 2);
  h.Dir().Write("DialJbCd.Dat", codes);
  Entry e{"Alice Smith", "555-1234", "", "", "Acme"};
  e.job_code = 1;
  Start(Config{}, {e});
  Pick('A');
  Dial();
  ASSERT_TRUE(ConnectShown());
  EXPECT_EQ(Lines().back().substr(0, 4), "ATDT");
  Connected();
  h.AdvanceSeconds(125);
  Stop();
  ASSERT_EQ(h.ActiveForm()->Name(), "JobCodeList");
  h.Type("A");
  h.Enter();
  const std::string log = h.Dir().Read("Telvox1.txt");
  const std::size_t at = log.find("Alice Smith");
  ASSERT_NE(at, std::string::npos) << log;
  // Name, number, minutes and job code in their columns, then CR LF.
  EXPECT_EQ(log.substr(at, 59), "Alice Smith         555-1234              3  ACME        \r\n");
}

}  // namespace
