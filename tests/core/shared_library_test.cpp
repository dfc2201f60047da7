/*
 * Tests libraryPath and SharedLibrary. libraryPath joins a directory and a name into "dir/name.so"
 * only for absolute directories, and uses the executable's directory when the directory is empty.
 * SharedLibrary opens such a path and looks up typed procedures. The incomplete stub library
 * supplies one procedure that is found and one that is not. The failure cases check the kind of
 * outcome and that the reason holds the system's words without starting with the path.
 */
#include "core/shared_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "abi/function_abi.h"
#include "core/paths.h"

namespace rfid {
namespace {

TEST(LibraryPath, AbsoluteDirectoriesOnly) {
  const struct Case {
    const char *directory;
    const char *path;
  } cases[] = {
      {"/opt/rfid", "/opt/rfid/usb.so"},
      {"/opt/rfid//", "/opt/rfid/usb.so"},
      {"/", "/usb.so"},
      {".", ""},
      {"./", ""},
      {"bin", ""},
      {"sub/..", ""},
  };
  // Relative directories such as ".", "bin" and "sub/.." give an empty path rather than one
  // resolved against the working directory. Repeated trailing slashes collapse to one.
  for (const auto &c : cases) EXPECT_EQ(libraryPath(c.directory, "usb"), c.path) << c.directory;
}

TEST(LibraryPath, EmptyIsTheExecutablesDirectoryAndNothingWhenThatIsUnknown) {
  const std::string own = executableDirectory();
  ASSERT_FALSE(own.empty());
  EXPECT_EQ(libraryPath("", "function"), own + "/function.so");

  for (const char *link : {"/nonexistent/link", ""}) {
    // setExecutableLink changes where the executable's directory is read from. A dangling or empty
    // link makes the directory unknown, so an empty directory then gives no path.
    setExecutableLink(link);
    EXPECT_EQ(executableDirectory(), "") << link;
    EXPECT_EQ(libraryPath("", "function"), "") << link;
  }
  // Puts the link back so the executable's directory is known again.
  setExecutableLink("/proc/self/exe");
  EXPECT_EQ(executableDirectory(), own);
}

TEST(SharedLibrary, OpensByAbsolutePathAndFindsProcedures) {
  SharedLibrary library;
  std::string reason;
  ASSERT_EQ(library.open(RFID_INCOMPLETE_DIR "/function.so", reason),
            SharedLibrary::Outcome::Opened)
      << reason;
  EXPECT_NE(library.find<decltype(&::MF_Halt)>("MF_Halt"), nullptr);
  // UL_HLWrite is declared through function_abi.h but is not defined in the stub library, so find
  // returns null.
  EXPECT_EQ(library.find<decltype(&::UL_HLWrite)>("UL_HLWrite"), nullptr);
  library.close();
  EXPECT_FALSE(library.isOpen());
  // After close, find returns null even for a procedure it found before.
  EXPECT_EQ(library.find<decltype(&::MF_Halt)>("MF_Halt"), nullptr);
}

TEST(SharedLibrary, FailureKeepsTheSystemsReasonWithoutThePath) {
  using Outcome = SharedLibrary::Outcome;
  const std::string dir = ::testing::TempDir() + "shared_library_test";
  // Removing the directory first keeps a leftover from an earlier run from making create_directory
  // fail.
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(std::filesystem::create_directory(dir));
  const std::string notALibrary = dir + "/text.so";
  std::ofstream(notALibrary) << "not a library";
  const struct Case {
    const char *name;
    std::string path;
    Outcome outcome;
    const char *reason;
  } cases[] = {
      {"missing", dir + "/none.so", Outcome::NotFound, "No such file"},
      {"no library", notALibrary, Outcome::NotLoaded, "file too short"},
      {"relative", "function.so", Outcome::NotFound, "no absolute path"},  // never searched for
      {"empty", "", Outcome::NotFound, "no absolute path"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SharedLibrary library;
    std::string reason;
    EXPECT_EQ(library.open(c.path, reason), c.outcome);
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    if (!c.path.empty()) {
      // The reason must not start with the path, whatever words the system gave.
      EXPECT_FALSE(reason.starts_with(c.path)) << reason;
    }
    EXPECT_FALSE(library.isOpen());
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace rfid
