#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/serial.h"
#include "support/pty_modem.h"
#include "unit/platform_fixture.h"

namespace {

using testsupport::PtyModem;

class SerialTest : public platformtest::ScratchDirTest {
 protected:
  // What the port reads once the bytes made their way through the
  // pseudo-terminal (they usually already have).
  static std::string ReadUntil(platform::SerialPort& port, std::size_t size) {
    std::string got;
    for (int i = 0; i < 2000 && got.size() < size; ++i) {
      got += port.ReadAvailable();
      if (got.size() < size) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return got;
  }

  static int DrainUntil(PtyModem& modem, int lines, platform::Nanos stamp) {
    int got = 0;
    for (int i = 0; i < 2000 && got < lines; ++i) {
      got += modem.Drain(stamp);
      if (got < lines) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return got;
  }

  static std::string OpenError(const std::string& port_name) {
    try {
      platform::OpenSerialPort(port_name);
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return "(opened)";
  }
};

TEST_F(SerialTest, DevicePathsOfThePortNames) {
  Env("TELVOX_COM1", "/dev/pts/77");
  Env("TELVOX_COM2", nullptr);
  Env("TELVOX_COM3", "");
  Env("TELVOX_COM4", nullptr);
  struct Case {
    const char* name;
    const char* path;
  } cases[] = {
      {"COM1:", "/dev/pts/77"},
      {"com1", "/dev/pts/77"},
      {"COM2:", "/dev/ttyS1"},
      {"Com3", "/dev/ttyS2"},
      {"COM4:  ", "/dev/ttyS3"},
      {"COM5:", ""},
      {"COM0:", ""},
      {"LPT1:", ""},
      {"", ""},
      {"COM", ""},
      {"COM12:", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::SerialDevicePath(c.name), c.path) << c.name;
  EXPECT_EQ(OpenError("COM7:"), "COM7: is not a serial port name (COM1: to COM4:).");
}

TEST_F(SerialTest, OpensRawAt2400WithoutFlowControl) {
  PtyModem modem;
  // Mess the line up first, as another program might have left it.
  const int probe = open(modem.SlavePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(probe, 0);
  termios messy{};
  ASSERT_EQ(tcgetattr(probe, &messy), 0);
  messy.c_lflag |= ICANON | ECHO | ISIG;
  messy.c_iflag |= IXON | IXOFF | ICRNL;
  messy.c_oflag |= OPOST | ONLCR;
  messy.c_cflag |= CRTSCTS | PARENB | CSTOPB;
  cfsetispeed(&messy, B9600);
  cfsetospeed(&messy, B9600);
  ASSERT_EQ(tcsetattr(probe, TCSANOW, &messy), 0);

  Env("TELVOX_COM2", modem.SlavePath().c_str());
  auto port = platform::OpenSerialPort("COM2:");
  termios tio{};
  ASSERT_EQ(tcgetattr(probe, &tio), 0);
  close(probe);
  EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B2400));
  EXPECT_EQ(cfgetispeed(&tio), static_cast<speed_t>(B2400));
  EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
  EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL | INLCR | ISTRIP), 0u);
  EXPECT_EQ(tio.c_oflag & OPOST, 0u);
  EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(tio.c_cc[VMIN], 0);
  EXPECT_EQ(tio.c_cc[VTIME], 0);
}

TEST_F(SerialTest, CommandLinesReachTheModemAndRepliesComeBack) {
  PtyModem modem;
  modem.ScriptReply("ATDT", "7\r");
  modem.ScriptReply("ATDT9", "6\r");  // the longest matching prefix wins
  Env("TELVOX_COM1", modem.SlavePath().c_str());
  auto port = platform::OpenSerialPort("COM1:");

  EXPECT_EQ(port->ReadAvailable(), "");  // nothing waiting: returns at once

  port->Write("ATQ0X4V0E1M1L3\r");
  port->Write("ATDT555\r");
  ASSERT_EQ(DrainUntil(modem, 2, platform::Nanos{500}), 2);
  const auto lines = modem.Lines();
  EXPECT_EQ(lines[0].text, "ATQ0X4V0E1M1L3");
  EXPECT_EQ(lines[1].text, "ATDT555");
  EXPECT_EQ(lines[1].time, platform::Nanos{500});
  EXPECT_EQ(modem.RawBytes(), "ATQ0X4V0E1M1L3\rATDT555\r");  // CR alone, nothing translated

  EXPECT_EQ(ReadUntil(*port, 2), "7\r");  // the scripted answer to the dial line
  port->Write("ATDT9,555\r");
  ASSERT_EQ(DrainUntil(modem, 1, platform::Nanos{900}), 1);
  EXPECT_EQ(ReadUntil(*port, 2), "6\r");
  EXPECT_EQ(modem.RawBytes(), "ATDT9,555\r");

  // Every byte value passes unchanged both ways.
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  modem.Send(all);
  EXPECT_EQ(ReadUntil(*port, all.size()), all);
  port->Write(all);
  std::string raw;
  for (int i = 0; i < 2000 && raw.size() < all.size(); ++i) {
    raw += modem.RawBytes();
    if (raw.size() < all.size()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(raw, all);
}

TEST_F(SerialTest, AnswersLeftFromAnEarlierCycleAreNotRead) {
  PtyModem modem;
  Env("TELVOX_COM1", modem.SlavePath().c_str());
  const int probe = open(modem.SlavePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(probe, 0);
  modem.Send("0\r");
  pollfd waiting{probe, POLLIN, 0};
  ASSERT_EQ(poll(&waiting, 1, 5000), 1);  // the answer is in the receive buffer
  close(probe);
  auto port = platform::OpenSerialPort("COM1:");
  EXPECT_EQ(port->ReadAvailable(), "");
}

TEST_F(SerialTest, PortIsTakenExclusively) {
  PtyModem modem;
  const std::string in_use = "The serial device " + modem.SlavePath() + " is in use by another program.";
  Env("TELVOX_COM1", modem.SlavePath().c_str());
  {
    auto first = platform::OpenSerialPort("COM1:");
    EXPECT_EQ(OpenError("COM1:"), in_use);
    first->Close();
    auto again = platform::OpenSerialPort("COM1:");  // the close let it go
  }
  auto after_destructor = platform::OpenSerialPort("COM1:");
  after_destructor.reset();

  modem.Hold();  // another program has it
  EXPECT_EQ(OpenError("COM1:"), in_use);
  modem.Release();
  EXPECT_NO_THROW(platform::OpenSerialPort("COM1:"));
}

TEST_F(SerialTest, MissingOrWrongDevicesAreExplained) {
  const std::string missing = dir_ + "/ttyNone";
  Env("TELVOX_COM3", missing.c_str());
  EXPECT_EQ(OpenError("COM3:"), "The serial device " + missing + " does not exist.");

  WriteBytes("plain", "");
  const std::string plain = dir_ + "/plain";
  Env("TELVOX_COM3", plain.c_str());
  EXPECT_EQ(OpenError("COM3:"), "The device " + plain + " is not a serial port.");
  // The failed open did not keep the file locked.
  const int fd = open(plain.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  close(fd);
}

TEST_F(SerialTest, WritingAfterCloseFailsWithASentence) {
  PtyModem modem;
  auto port = platform::OpenSerialDevice(modem.SlavePath());
  port->Close();
  EXPECT_EQ(port->ReadAvailable(), "");
  try {
    port->Write("ATV1H0\r");
    FAIL() << "wrote to a closed port";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "The serial device " + modem.SlavePath() + " is not open.");
  }
}

}  // namespace
