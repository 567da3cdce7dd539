// The job-code file: records, counting, the next position, and the file
// written and replaced on disk.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "jobdata/jobcodes.h"
#include "platform/files.h"
#include "support/unprivileged.h"

namespace {

namespace fs = std::filesystem;
using jobdata::JobCodeRecord;

// A record is 14 bytes: twelve code bytes, then the number as two bytes, low byte first. The
// caller pads code12 to exactly twelve, since nothing here checks it. The single-character strings
// keep a zero byte, which a C string would end at.
std::string Rec(const std::string& code12, int lo, int hi = 0) {
  return code12 + std::string(1, static_cast<char>(lo)) + std::string(1, static_cast<char>(hi));
}

// A fresh directory as the current one.
class JobCodeFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the change of directory, because TearDown must go back to it before it deletes
    // the scratch directory.
    old_ = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "telvox_jobcodes_XXXXXX").string();
    // mkdtemp overwrites the X's in place, so it needs a writable buffer, and pattern holds the
    // real name only after the call has succeeded.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    fs::current_path(dir_);
  }
  void TearDown() override {
    // The current directory belongs to the whole process, so it is left before it is removed.
    // Otherwise the next test would start in a directory that no longer exists.
    fs::current_path(old_);
    std::error_code ec;
    // The error_code overloads keep a failed clean-up from throwing out of TearDown.
    fs::permissions(dir_, fs::perms::owner_all, ec);
    fs::remove_all(dir_, ec);
  }
  static std::string Read(const std::string& name) {
    // Binary mode keeps the bytes as they are on disk. A missing file reads as an empty string, so
    // a test that cares about existence has to ask fs::exists.
    std::ifstream in(name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static void Write(const std::string& name, const std::string& bytes) {
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // before the next line runs. Earlier content is truncated.
    std::ofstream(name, std::ios::binary) << bytes;
  }
  fs::path old_, dir_;
};

// The length is divided by 14 and halves go up: 20 / 14 = 1.43 gives 1, 21 / 14 = 1.5 gives 2. The
// 35 case (2.5, giving 3) tells this rule from rounding halves to even, which would give 2.
TEST(JobCodeRecords, CountRoundsToNearestRecord) {
  struct Case {
    std::int64_t length, count;
  } cases[] = {{0, 0}, {6, 0}, {7, 1}, {14, 1}, {20, 1}, {21, 2}, {28, 2}, {34, 2}, {35, 3}};
  for (const Case& c : cases) EXPECT_EQ(jobdata::JobCodeRecordCount(c.length), c.count) << c.length;
}

TEST(JobCodeRecords, FileBytesOfTwoCodes) {
  const std::string bytes = jobdata::JobCodeFileBytes({"ACME", "BETA"});
  EXPECT_EQ(bytes, Rec("ACME        ", 1) + Rec("BETA        ", 2));
  EXPECT_EQ(bytes.size(), 28u);
  // 300 is 0x012C, so the low byte is 44 and the high byte 1. A number above 255 shows that both
  // bytes are written.
  EXPECT_EQ(jobdata::JobCodeRecordBytes("X", 300), Rec("X           ", 300 & 0xFF, 300 >> 8));
}

TEST(JobCodeRecords, TypedTextAsStored) {
  EXPECT_EQ(jobdata::JobCodeFromText("ACME"), "ACME        ");
  EXPECT_EQ(jobdata::JobCodeFromText("  AB  "), "  AB        ");  // leading blanks stay
  EXPECT_EQ(jobdata::JobCodeFromText("ABCDEFGHIJKLMNOP"), "ABCDEFGHIJKL");
  EXPECT_EQ(jobdata::JobCodeFromText("ABCDEFGHIJ      "), "ABCDEFGHIJ  ");
  // Blank input is a code of twelve blanks, not an empty string, so the stored width holds here
  // too.
  EXPECT_EQ(jobdata::JobCodeFromText("   "), std::string(12, ' '));
}

TEST(JobCodeRecords, PositionsNotStoredNumbersIdentifyCodes) {
  // Numbers written by another tool: all 7, one 0, one negative.
  const std::string bytes = Rec("ONE         ", 7) + Rec("TWO         ", 0) +
                            Rec("THREE       ", 0xFF, 0xFF) + Rec("FOUR        ", 7);
  const auto records = jobdata::ParseJobCodeFile(bytes);
  ASSERT_EQ(records.size(), 4u);
  // The two bytes form a signed 16-bit number, so 0xFF 0xFF reads as -1.
  EXPECT_EQ(records[2].stored_number, -1);
  const auto codes = jobdata::JobCodesOf(records);
  ASSERT_EQ(codes.size(), 4u);
  EXPECT_EQ(codes[0], "ONE         ");
  EXPECT_EQ(codes[1], "TWO         ");  // a code with number 0 is still a code
  EXPECT_EQ(codes[3], "FOUR        ");
  // Rewritten, every record carries its position.
  EXPECT_EQ(jobdata::JobCodeFileBytes(codes), Rec("ONE         ", 1) + Rec("TWO         ", 2) +
                                                  Rec("THREE       ", 3) + Rec("FOUR        ", 4));
}

// The next position is one past the last record, unless that record is an unused slot, whose own
// position is then given out. Unused takes both an empty code and the number 0.
TEST(JobCodeRecords, NextPosition) {
  using V = std::vector<JobCodeRecord>;
  EXPECT_EQ(jobdata::NextJobCodePosition(V{}), 1);
  EXPECT_EQ(jobdata::NextJobCodePosition(V{{"ACME        ", 1}, {"BETA        ", 2}}), 3);
  // An unused last slot is taken by the next code.
  EXPECT_EQ(jobdata::NextJobCodePosition(V{{"ACME        ", 1}, {std::string(12, ' '), 0}}), 2);
  // Zero bytes count as an empty code just as blanks do.
  EXPECT_EQ(jobdata::NextJobCodePosition(V{{"ACME        ", 1}, {std::string(12, '\0'), 0}}), 2);
  // A real code is never overwritten, whatever number it carries.
  EXPECT_EQ(jobdata::NextJobCodePosition(V{{"ACME        ", 1}, {"BETA        ", 0}}), 3);
  // A blank code that was stored as one (number set) is kept too.
  EXPECT_EQ(jobdata::NextJobCodePosition(V{{std::string(12, ' '), 1}}), 2);
}

// 14 + 7 = 21 bytes round to two records, the second cut off inside its code. It counts as a slot
// but not as a code, so the next code goes to position 2 and not 3.
TEST(JobCodeRecords, PartialLastRecordIsAnUnusedSlot) {
  const std::string bytes = Rec("ACME        ", 1) + std::string(7, '\0');
  const auto records = jobdata::ParseJobCodeFile(bytes);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_TRUE(jobdata::IsUnusedSlot(records[1]));
  EXPECT_EQ(jobdata::JobCodesOf(records).size(), 1u);
  EXPECT_EQ(jobdata::NextJobCodePosition(records), 2);
}

// The result is an index from 0, one less than the position in the file, and -1 when nothing
// matches. A short search text matches its padded form.
TEST(JobCodeRecords, FindTakesTheFirstInFileOrder) {
  const std::vector<std::string> codes = {"BETA        ", "ACME        ", "ACME        "};
  EXPECT_EQ(jobdata::FindJobCode(codes, "ACME        "), 1);
  EXPECT_EQ(jobdata::FindJobCode(codes, "ACME"), 1);
  EXPECT_EQ(jobdata::FindJobCode(codes, "GAMMA"), -1);
}

TEST_F(JobCodeFiles, WriterAddsAcmeThenBeta) {
  jobdata::JobCodeWriter w;
  w.Open();  // creates the file
  EXPECT_TRUE(fs::exists("DialJbCd.Dat"));
  EXPECT_EQ(w.Next(), 1);
  // True moves the writer on to position 2. Without that step BETA would not land behind ACME.
  w.Write(jobdata::JobCodeFromText("ACME"), true);   // More
  w.Write(jobdata::JobCodeFromText("BETA"), false);  // Done
  w.Close();
  EXPECT_EQ(Read("DialJbCd.Dat"), Rec("ACME        ", 1) + Rec("BETA        ", 2));
  EXPECT_EQ(jobdata::ReadJobCodes(), (std::vector<std::string>{"ACME        ", "BETA        "}));
}

TEST_F(JobCodeFiles, WriterContinuesAfterLastRecordOrTakesUnusedSlot) {
  Write("DialJbCd.Dat", Rec("ACME        ", 1) + Rec("BETA        ", 0));
  jobdata::JobCodeWriter w;
  w.Open();
  EXPECT_EQ(w.Next(), 3);
  w.Write(jobdata::JobCodeFromText("GAMMA"), true);
  // Read back before any Close, so the record must have reached the file by the time Write
  // returns.
  EXPECT_EQ(Read("DialJbCd.Dat"), Rec("ACME        ", 1) + Rec("BETA        ", 0) + Rec("GAMMA       ", 3));

  Write("DialJbCd.Dat", Rec("ACME        ", 1) + Rec(std::string(12, ' '), 0));
  jobdata::JobCodeWriter w2;
  w2.Open();
  // The blank record in slot 2 is overwritten in place, so the file stays at 28 bytes instead of
  // growing to 42.
  EXPECT_EQ(w2.Next(), 2);
  w2.Write(jobdata::JobCodeFromText("DELTA"), false);
  EXPECT_EQ(Read("DialJbCd.Dat"), Rec("ACME        ", 1) + Rec("DELTA       ", 2));
}

TEST_F(JobCodeFiles, FailedReplaceLeavesTheOldFile) {
  // A read-only directory, run as an ordinary user (root may write it).
  fs::create_directory("ro");
  Write("ro/DialJbCd.Dat", jobdata::JobCodeFileBytes({"ACME", "BETA"}));
  // The file itself stays writable for everyone, so the refusal can come only from the directory.
  fs::permissions("ro/DialJbCd.Dat",
                  fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec));
  // Read and execute without write: the directory can be entered and its files opened, but no name
  // in it can be created, renamed or removed.
  fs::permissions("ro", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  // The callback returns an empty string for the expected refusal and a reason otherwise, so a
  // failing comparison prints what happened.
  EXPECT_EQ(testsupport::AsOrdinaryUser([] {
              if (chdir("ro") != 0) return std::string("cannot enter ro");
              try {
                jobdata::WriteJobCodes({"BETA"});
              } catch (const platform::FileError&) {
                return std::string();
              }
              return std::string("the job codes were replaced in a read-only directory");
            }),
            "");
  // Write permission has to come back here, because TearDown resets the mode of the scratch
  // directory itself but not of ro inside it.
  fs::permissions("ro", fs::perms::owner_all);
  EXPECT_EQ(Read("ro/DialJbCd.Dat"), jobdata::JobCodeFileBytes({"ACME", "BETA"}));
  // A read-only file in a writable directory is refused too.
  Write("DialJbCd.Dat", jobdata::JobCodeFileBytes({"ACME"}));
  // A writable directory would let a rename replace even a read-only file, so the refusal has to
  // rest on the file's own mode.
  fs::permissions("DialJbCd.Dat", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(testsupport::AsOrdinaryUser([] {
              try {
                jobdata::WriteJobCodes({});
              } catch (const platform::FileError& e) {
                return std::string(e.what()) == "Cannot write to file DialJbCd.Dat: Permission denied."
                           ? std::string()
                           : std::string(e.what());
              }
              return std::string("the read-only job codes were replaced");
            }),
            "");
  EXPECT_EQ(Read("DialJbCd.Dat"), jobdata::JobCodeFileBytes({"ACME"}));
}

TEST_F(JobCodeFiles, ReadWithoutFileCreatesNothing) {
  // A missing file means no codes and is not an error, and reading must not create it as the
  // writer's Open does.
  EXPECT_TRUE(jobdata::ReadJobCodes().empty());
  EXPECT_FALSE(fs::exists("DialJbCd.Dat"));
  // The name is matched without regard to case.
  Write("DIALJBCD.DAT", Rec("ACME        ", 1));
  EXPECT_EQ(jobdata::ReadJobCodes().size(), 1u);
}

TEST_F(JobCodeFiles, ReplacingWritesAllOrNothing) {
  Write("DialJbCd.Dat", jobdata::JobCodeFileBytes({"ACME", "BETA", "GAMMA"}));
  // The file shrinks from 42 to 28 bytes with no old tail left, and the remaining codes are
  // numbered again from 1.
  jobdata::WriteJobCodes({"BETA        ", "GAMMA       "});
  EXPECT_EQ(Read("DialJbCd.Dat"), Rec("BETA        ", 1) + Rec("GAMMA       ", 2));
  jobdata::WriteJobCodes({});
  // An empty list leaves a file of zero bytes rather than deleting it, which is why one directory
  // entry is still expected below.
  EXPECT_EQ(fs::file_size("DialJbCd.Dat"), 0u);

  // No temporary file is left behind.
  int entries = 0;
  for (const auto& e : fs::directory_iterator(dir_)) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

}  // namespace
