// Reading whole legacy neutral files into the document and writing them back.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "model/HSEAConnection.h"
#include "model/HSEAFace.h"
#include "model/HSEAJunction.h"
#include "model/HSEANeutralFile.h"
#include "model/HSEANode.h"
#include "model/HSEAShell.h"
#include "model/HSEASubsystem.h"
#include "model/ModelTestUtil.h"

namespace neutral_file_test {

using model_test::CMessageLog;

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<std::string> ChildNames(const CMElement& element) {
    std::vector<std::string> names;
    for (int i = 0; i < element.GetChildCount(); ++i) names.emplace_back(element.GetChild(i)->GetName().GetString());
    return names;
}


TEST(NeutralFile, AHandWritten21FileReadsIntoItsSets) {
    CMessageLog log;
    CHSEANeutralFile document(nullptr);
    const std::string path = model_test::FixturePath("legacy_21.ntf");
    ASSERT_TRUE(document.ReadNeutralFile(path.c_str())) << document.GetReadError();
    EXPECT_EQ(document.GetVariant(), CHSEANeutralFile::variant21);
}

}  // namespace neutral_file_test
