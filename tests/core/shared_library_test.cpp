#include "core/shared_library.h"

#include <gtest/gtest.h>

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
  for (const auto &c : cases) EXPECT_EQ(libraryPath(c.directory, "usb"), c.path) << c.directory;
}

TEST(LibraryPath, EmptyIsTheExecutablesDirectoryAndNothingWhenThatIsUnknown) {
  const std::string own = executableDirectory();
  ASSERT_FALSE(own.empty());
  EXPECT_EQ(libraryPath("", "function"), own + "/function.so");

  for (const char *link : {"/nonexistent/link", ""}) {
    setExecutableLink(link);
    EXPECT_EQ(executableDirectory(), "") << link;
    EXPECT_EQ(libraryPath("", "function"), "") << link;
  }
  setExecutableLink("/proc/self/exe");
  EXPECT_EQ(executableDirectory(), own);
}

TEST(SharedLibrary, OpensByAbsolutePathAndFindsProcedures) {
  SharedLibrary library;
  std::string reason;
  ASSERT_TRUE(library.open(RFID_INCOMPLETE_DIR "/function.so", reason)) << reason;
  EXPECT_NE(library.find<decltype(&::MF_Halt)>("MF_Halt"), nullptr);
  EXPECT_EQ(library.find<decltype(&::UL_HLWrite)>("UL_HLWrite"), nullptr);
  library.close();
  EXPECT_FALSE(library.isOpen());
  EXPECT_EQ(library.find<decltype(&::MF_Halt)>("MF_Halt"), nullptr);
}

TEST(SharedLibrary, FailureKeepsTheSystemsReasonWithoutThePath) {
  SharedLibrary library;
  std::string reason;
  const std::string missing = RFID_INCOMPLETE_DIR "/none.so";
  EXPECT_FALSE(library.open(missing, reason));
  EXPECT_NE(reason.find("No such file"), std::string::npos) << reason;
  EXPECT_FALSE(reason.starts_with(missing)) << reason;
  EXPECT_FALSE(library.open("function.so", reason));  // never searched for
  EXPECT_FALSE(library.open("", reason));
  EXPECT_FALSE(library.isOpen());
}

}  // namespace
}  // namespace rfid
