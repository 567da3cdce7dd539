#include <fcntl.h>
#include <gmock/gmock.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <thread>

#include "platform/descriptor.h"
#include "platform/files.h"
#include "platform/serial.h"
#include "support/fake_clock.h"
#include "support/memory_modem.h"
#include "support/pty_modem.h"
#include "unit/platform_fixture.h"

namespace {

using testsupport::PtyModem;

class SerialTest : public platformtest::ScratchDirTest {
 protected:
  // Lock files go to a directory of the test's own, never the machine's.
  void SetUp() override {
    ScratchDirTest::SetUp();
    lock_dir_ = dir_ + "/lock";
    ASSERT_EQ(mkdir(lock_dir_.c_str(), 0755), 0);
    Env("TELVOX_LOCK_DIR", lock_dir_.c_str());
  }

  std::string LockFile(const PtyModem& modem) const {
    return platform::SerialLockFileName(lock_dir_, modem.SlavePath());
  }

  // "process N (name)" as a message names a process of this program.
  static std::string ThisProgram(pid_t pid) {
    std::string name = ReadBytes("/proc/self/comm");
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return "process " + std::to_string(pid) + " (" + name + ")";
  }

  // A child process that waits until it is killed; run (in the child)
  // first. Returns its process id once run is done.
  static pid_t Child(const std::function<void()>& run) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
      close(ready[0]);
      run();
      platform::WriteAll(ready[1], "x");
      for (;;) pause();
    }
    close(ready[1]);
    char c;
    (void)!read(ready[0], &c, 1);
    close(ready[0]);
    return pid;
  }
  static void EndChild(pid_t pid) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }

  std::string lock_dir_;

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

  // Why a port name (or a device path) does not open.
  static std::string OpenError(const std::string& port_name) {
    try {
      if (port_name[0] == '/')
        platform::OpenSerialDevice(port_name);
      else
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
  Env("TELVOX_COM4", "baresip:127.0.0.1:4444");
  struct Case {
    const char* name;
    const char* path;
  } cases[] = {
      {"COM1:", "/dev/pts/77"},
      {"com1", "/dev/pts/77"},
      {"COM2:", "/dev/ttyS1"},
      {"Com3", "/dev/ttyS2"},
      {"COM4:  ", ""},  // a SIP line, no device
      {"COM5:", ""},
      {"COM0:", ""},
      {"LPT1:", ""},
      {"", ""},
      {"COM", ""},
      {"COM12:", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::SerialDevicePath(c.name), c.path) << c.name;
  EXPECT_EQ(OpenError("COM7:"), "COM7: is not a serial port name (COM1: to COM4:).");
  EXPECT_EQ(OpenError("COM4:"), "COM4: is a SIP line (baresip at 127.0.0.1:4444), not a serial port.");
  Env("TELVOX_COM4", "baresip");
  EXPECT_EQ(platform::SerialDevicePath("COM4:"), "");
  EXPECT_NE(OpenError("COM4:").find("TELVOX_COM4=baresip names no SIP line"), std::string::npos);
  Env("TELVOX_COM4", nullptr);
  EXPECT_EQ(platform::SerialDevicePath("COM4:"), "/dev/ttyS3");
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
  const std::string in_use = "The serial device " + modem.SlavePath() + " is in use by ";
  Env("TELVOX_COM1", modem.SlavePath().c_str());
  {
    auto first = platform::OpenSerialPort("COM1:");
    EXPECT_EQ(OpenError("COM1:"), in_use + ThisProgram(getpid()) + ".");
    first->Close();
    auto again = platform::OpenSerialPort("COM1:");  // the close let it go
  }
  auto after_destructor = platform::OpenSerialPort("COM1:");
  after_destructor.reset();

  modem.Hold();  // flock, as another program of this process would
  EXPECT_EQ(OpenError("COM1:"), in_use + ThisProgram(getpid()) + ".");
  EXPECT_FALSE(platform::FileExists(LockFile(modem)));  // the refused open left no lock
  modem.Release();
  EXPECT_NO_THROW(platform::OpenSerialPort("COM1:"));

  // Another process holds the device with flock (and made no lock file).
  const pid_t holder = Child([&] {
    const int fd = open(modem.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) flock(fd, LOCK_EX | LOCK_NB);
  });
  EXPECT_EQ(OpenError("COM1:"), in_use + ThisProgram(holder) + ".");
  EndChild(holder);
  EXPECT_NO_THROW(platform::OpenSerialPort("COM1:"));
}

TEST_F(SerialTest, UucpLockFileHoldsTheProcessIdWhileThePortIsOpen) {
  PtyModem modem;
  auto port = platform::OpenSerialDevice(modem.SlavePath());
  char expected[16];
  std::snprintf(expected, sizeof expected, "%10d\n", static_cast<int>(getpid()));
  EXPECT_EQ(ReadBytes(LockFile(modem)), expected);
  struct stat st {};
  ASSERT_EQ(stat(LockFile(modem).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  port->Close();
  EXPECT_FALSE(platform::FileExists(LockFile(modem)));
  // Nothing but the lock file is ever left in the lock directory.
  EXPECT_TRUE(platform::ListDirectory(lock_dir_, "*", false, false).empty());

  // A port whose lock directory cannot be written is locked by flock alone.
  Env("TELVOX_LOCK_DIR", (dir_ + "/missing").c_str());
  EXPECT_NO_THROW(platform::OpenSerialDevice(modem.SlavePath()));
}

TEST_F(SerialTest, LockFilesOfOtherProgramsAreHonouredOrFoundStale) {
  PtyModem modem;
  const pid_t alive = Child([] {});
  // A process id above the system's largest can never be a running
  // process (an ended child's id may be taken again on a busy machine).
  pid_t gone = 4194304;
  if (FILE* f = std::fopen("/proc/sys/kernel/pid_max", "r")) {
    long max = 0;
    if (std::fscanf(f, "%ld", &max) == 1 && max > 0) gone = static_cast<pid_t>(max + 1);
    std::fclose(f);
  }
  auto ascii = [](pid_t pid) {
    char text[16];
    std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(pid));
    return std::string(text);
  };
  auto binary = [](pid_t pid) {
    const std::int32_t n = pid;
    return std::string(reinterpret_cast<const char*>(&n), 4);
  };
  const std::string in_use = "The serial device " + modem.SlavePath() + " is in use by ";
  struct Case {
    const char* what;
    std::string lock;
    std::string error;  // empty: the lock is stale and the port opens
  } cases[] = {
      {"a live process, ten characters", ascii(alive), in_use + ThisProgram(alive) + "."},
      {"a live process, four binary bytes", binary(alive), in_use + ThisProgram(alive) + "."},
      {"a live process, no padding", std::to_string(alive) + "\n", in_use + ThisProgram(alive) + "."},
      {"a process that has ended", ascii(gone), ""},
      {"this process, with no port open", ascii(getpid()), ""},
      {"no process id at all", "garbage\n", ""},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    WriteBytes(LockFile(modem), c.lock);
    if (c.error.empty()) {
      auto port = platform::OpenSerialDevice(modem.SlavePath());
      EXPECT_EQ(ReadBytes(LockFile(modem)), ascii(getpid())) << c.what;
      port->Close();
      EXPECT_FALSE(platform::FileExists(LockFile(modem))) << c.what;
    } else {
      EXPECT_EQ(OpenError(modem.SlavePath()), c.error) << c.what;
      EXPECT_EQ(ReadBytes(LockFile(modem)), c.lock) << c.what;  // left as it was
    }
  }
  EndChild(alive);
}

// Four bytes that read as a process id in text ("996" and a newline,
// here a blank-padded "1") are a text lock, not the binary one of older
// programs; and a lock file is removed only by its owner: one another
// program put in its place while the port was open stays.
TEST_F(SerialTest, AShortTextLockIsTextAndOnlyItsOwnerRemovesALock) {
  PtyModem modem;
  WriteBytes(LockFile(modem), "  1\n");
  const std::string error = OpenError(modem.SlavePath());
  EXPECT_EQ(error.rfind("The serial device " + modem.SlavePath() + " is in use by process 1", 0), 0u)
      << error;
  EXPECT_EQ(ReadBytes(LockFile(modem)), "  1\n");

  ASSERT_EQ(unlink(LockFile(modem).c_str()), 0);
  const pid_t other = Child([] {});
  auto port = platform::OpenSerialDevice(modem.SlavePath());
  char text[16];
  std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(other));
  WriteBytes(LockFile(modem), text);
  port->Close();
  EXPECT_EQ(ReadBytes(LockFile(modem)), text);
  EndChild(other);
}

TEST_F(SerialTest, LockFileNamesFollowTheDevice) {
  PtyModem modem;
  ASSERT_EQ(symlink(modem.SlavePath().c_str(), "modem"), 0);
  std::string pts = modem.SlavePath().substr(5);  // "pts/N"
  pts[3] = '_';
  struct Case {
    std::string device, lock;
  } cases[] = {
      {"/dev/ttyS0", "/run/lock/LCK..ttyS0"},
      {"/dev/ttyUSB1", "/run/lock/LCK..ttyUSB1"},
      {modem.SlavePath(), "/run/lock/LCK.." + pts},
      {dir_ + "/modem", "/run/lock/LCK.." + pts},  // a link: the device it leads to
      {"/srv/devices/ttyX", "/run/lock/LCK..ttyX"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::SerialLockFileName("/run/lock", c.device), c.lock) << c.device;
}

TEST_F(SerialTest, PortsAreReplacedAsTheClockIs) {
  testsupport::FakeClock clock;
  platform::SetClock(&clock);
  {
    testsupport::MemoryModem modem("/dev/ttyMem");
    Env("TELVOX_COM2", "/dev/ttyMem");
    auto port = platform::OpenSerialPort("COM2:");
    EXPECT_EQ(OpenError("COM2:"), "The serial device /dev/ttyMem is in use by another program.");
    port->Write("ATQ0X4V0E1M1L3\r");
    clock.Advance(std::chrono::milliseconds(500));
    port->Write("ATDT5");
    port->Write("55\r");
    const auto lines = modem.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].text, "ATDT555");
    EXPECT_EQ(lines[1].time - lines[0].time, std::chrono::milliseconds(500));
    modem.Send("7\r");
    EXPECT_EQ(port->ReadAvailable(), "7\r");
    EXPECT_EQ(port->ReadAvailable(), "");
    modem.FailWrites("Cannot write to the serial device /dev/ttyMem: Input/output error.");
    EXPECT_THROW(port->Write("ATV1H0\r"), std::runtime_error);
    port->Close();
    modem.FailOpens("You have no permission to use the serial device /dev/ttyMem.");
    EXPECT_EQ(OpenError("COM2:"), "You have no permission to use the serial device /dev/ttyMem.");
    Env("TELVOX_COM2", (dir_ + "/ttyNone").c_str());
    EXPECT_EQ(OpenError("COM2:"), "The serial device " + dir_ + "/ttyNone does not exist.");
  }
  platform::SetClock(nullptr);
  // The modem's end put the real devices back.
  Env("TELVOX_COM2", (dir_ + "/ttyNone").c_str());
  EXPECT_EQ(OpenError("COM2:"), "The serial device " + dir_ + "/ttyNone does not exist.");
  EXPECT_NE(dynamic_cast<platform::DeviceSerialPorts*>(&platform::GetSerialPorts()), nullptr);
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
