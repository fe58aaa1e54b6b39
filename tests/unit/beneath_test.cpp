// Opening below a folder held open: every way a link or a ".." could lead an open out of it is
// refused by the open itself, before a file is made or cut, the same with openat2 and name by
// name; and a folder is told to lie inside another by its own ".." entries.
#include "platform/beneath.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform_rig.h"

namespace {

using platform::Descriptor;
namespace beneath = platform::beneath;
using platform_rig::host_exists;
using platform_rig::make_host_dir;
using platform_rig::read_host;
using platform_rig::TempMachine;
using platform_rig::write_host;

// ROOT holding a file, a folder, a file where a folder is looked for, and links: to a folder
// inside, to a folder outside, to a file outside, and one that leads to where a file would be
// made outside. OUT beside it holds the file no open may change.
struct Tree {
    Tree() {
        make_host_dir(root());
        make_host_dir(root() + "/D");
        make_host_dir(out());
        write_host(root() + "/X", "DATA");
        write_host(root() + "/D/Y", "Y");
        write_host(out() + "/victim", "KEEP");
        ::symlink((root() + "/D").c_str(), (root() + "/LD").c_str());
        ::symlink(out().c_str(), (root() + "/LOUT").c_str());
        ::symlink((out() + "/victim").c_str(), (root() + "/LV").c_str());
        ::symlink((out() + "/made").c_str(), (root() + "/DANG").c_str());
        folder.reset(::open(root().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
    std::string root() const { return machine.root() + "/ROOT"; }
    std::string out() const { return machine.root() + "/OUT"; }
    TempMachine machine{""};
    Descriptor folder;
};

class BeneathOpen : public testing::TestWithParam<beneath::Way> {
  protected:
    void SetUp() override {
        beneath::force_name_by_name(GetParam() == beneath::Way::kNameByName);
        if (beneath::way() != GetParam()) GTEST_SKIP() << "this kernel has no openat2";
    }
    void TearDown() override { beneath::force_name_by_name(false); }
};

TEST_P(BeneathOpen, RefusesEveryLinkAndEveryClimbOutBeforeMakingOrCutting) {
    const struct {
        const char* path;
        int flags;
        int error;  // 0: opened
    } cases[] = {
        {"X", O_RDONLY, 0},
        {"D/Y", O_RDWR, 0},
        {"D/../X", O_RDONLY, 0},  // a ".." that stays below
        {"D", O_PATH | O_DIRECTORY, 0},
        {"NEW", O_RDWR | O_CREAT | O_EXCL, 0},
        {"LD/Y", O_RDONLY, ELOOP},  // a link on the way, even one that stays inside
        {"LOUT/victim", O_RDWR, ELOOP},
        {"LOUT/NEW", O_RDWR | O_CREAT, ELOOP},
        {"LV", O_RDWR | O_TRUNC, ELOOP},  // a link at the end is not cut through
        {"LV", O_RDWR | O_CREAT, ELOOP},
        {"LV", O_RDWR | O_CREAT | O_EXCL, EEXIST},
        {"LV", O_PATH, ELOOP},
        {"LD", O_PATH | O_DIRECTORY, ELOOP},
        {"DANG", O_RDWR | O_CREAT, ELOOP},  // nothing made where it points
        {"../OUT/victim", O_RDWR | O_TRUNC, EXDEV},
        {"D/../../OUT/victim", O_RDWR | O_TRUNC, EXDEV},
        {"X/Y", O_RDONLY, ENOTDIR},
        {"NOPE/Y", O_RDWR | O_CREAT, ENOENT},
    };
    for (const auto& c : cases) {
        Tree tree;
        errno = 0;
        Descriptor fd(beneath::open(tree.folder.get(), c.path, c.flags | O_CLOEXEC, 0600));
        const int error = fd.is_open() ? 0 : errno;
        EXPECT_EQ(error, c.error) << c.path << ": " << std::strerror(error);
        EXPECT_EQ(read_host(tree.out() + "/victim"), "KEEP") << c.path;
        EXPECT_FALSE(host_exists(tree.out() + "/made")) << c.path;
        EXPECT_FALSE(host_exists(tree.out() + "/NEW")) << c.path;
    }
}

INSTANTIATE_TEST_SUITE_P(BothWays, BeneathOpen,
                         testing::Values(beneath::Way::kOpenat2, beneath::Way::kNameByName),
                         [](const testing::TestParamInfo<beneath::Way>& way) {
                             return way.param == beneath::Way::kOpenat2 ? "Openat2" : "NameByName";
                         });

TEST(Beneath, AFolderLiesWithinAnotherByItsOwnParentsWhateverLinkLedToIt) {
    Tree tree;
    auto folder = [](const std::string& path) {
        return Descriptor(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    };
    const int root = tree.folder.get();
    EXPECT_TRUE(beneath::lies_within(root, root));
    EXPECT_TRUE(beneath::lies_within(root, folder(tree.root() + "/D").get()));
    EXPECT_TRUE(beneath::lies_within(root, folder(tree.root() + "/LD").get()));
    EXPECT_FALSE(beneath::lies_within(root, folder(tree.root() + "/LOUT").get()));
    EXPECT_FALSE(beneath::lies_within(root, folder(tree.machine.root()).get()));
    EXPECT_FALSE(beneath::lies_within(root, folder("/").get()));
    EXPECT_TRUE(beneath::lies_within(folder("/").get(), root));
}

}  // namespace
