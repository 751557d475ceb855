// Names and tokens a submission may carry, at their edges.
#include <gtest/gtest.h>

#include "SubmissionChecks.h"

namespace {

TEST(SubmissionChecks, NamesArePrintableAndOneToSixteenCharacters) {
    const struct {
        std::string name;
        bool valid;
    } cases[] = {
        {"A", true},
        {"Sixteen-chars-xx", true},
        {"Seventeen-chars-x", false},
        {"", false},
        {"雷霆战机雷霆战机雷霆战机雷霆战机", true},  // sixteen characters, 48 bytes
        {"tab\there", false},
        {"del\x7f", false},
        {"c1\xc2\x85", false},        // NEL, a C1 control
        {"cut\xe9", false},           // a lead byte with nothing after it
        {"over\xc0\xaf", false},      // an overlong '/'
        {"half\xed\xa0\x80", false},  // a lone surrogate
        {"<script>", true},           // stored as given, shown escaped
    };
    for (const auto& c : cases) EXPECT_EQ(isValidName(c.name), c.valid) << c.name;
}

TEST(SubmissionChecks, TokensAreSixteenToSixtyFourSafeCharacters) {
    EXPECT_TRUE(isValidToken(std::string(16, 'a')));
    EXPECT_TRUE(isValidToken(std::string(64, '_')));
    EXPECT_FALSE(isValidToken(std::string(15, 'a')));
    EXPECT_FALSE(isValidToken(std::string(65, 'a')));
    EXPECT_FALSE(isValidToken("install-token'; --"));
}

TEST(SubmissionChecks, DigestsTellRecordingsApart) {
    EXPECT_EQ(recordingDigest("run"), recordingDigest("run"));
    EXPECT_NE(recordingDigest("run"), recordingDigest("run "));
}

}  // namespace

// The standard test vector, and a one-letter change.
TEST(SubmissionChecks, TokenDigestsAreSha256InHex) {
    EXPECT_EQ(tokenDigest("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_NE(tokenDigest("install-0001-aaaa"), tokenDigest("install-0001-aaab"));
}
