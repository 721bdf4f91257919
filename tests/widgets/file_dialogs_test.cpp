#include "widgets/file_dialogs.h"

#include "base/global_config.h"
#include "os/file_dialogs.h"
#include "tests/support/test.h"

using test::scratchPath;
using test::writeFile;

TEST(FileDialogs, StartWhereTheLastChoiceWas) {
    QString start;
    QStringList choice{writeFile(scratchPath("chosen/a.txt"), "")};
    os::runFileDialog.replace([&](const os::FileDialog& dialog) {
        start = dialog.start;
        return choice;
    });
    saveFileDialog(nullptr, "a.txt");
    EXPECT_EQ(start, KVNGlobalConfig::downloadLocation() + "/a.txt");
    choice.clear();
    EXPECT_TRUE(openFileDialog(nullptr, true).isEmpty());
    saveFileDialog(nullptr, "b.txt");
    EXPECT_EQ(start, scratchPath("chosen/b.txt"));
}
