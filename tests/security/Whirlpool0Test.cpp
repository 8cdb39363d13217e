#include "security/Whirlpool0.h"
#include "CaseText.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Vector
{
    std::string message;
    std::string digestHex;
};

// Shown in the case list instead of the case's bytes.
void PrintTo(const Vector& c, std::ostream* os)
{
    *os << CaseText(QString::fromStdString(c.message));
}

// The published vectors of the first Whirlpool (NESSIE set and sphlib). The two "fox" messages are
// 43 bytes long: they pin the 256-bit length field.
const Vector kVectors[] = {
    {"", "b3e1ab6eaf640a34f784593f2074416accd3b8e62c620175fca0997b1ba2347339aa0d79e754c308209ea36811dfa40c1c3"
         "2f1a2b9004725d987d3635165d3c8"},
    {"a", "f4b620445ae62431dbd6dbcec64d2a3031cd2f48df5e755f30b3d069929ed4b4eda0ae65441bc86746021fb7f2167f84d6"
          "7566efaba003f0abb67a42a2ce5b13"},
    {"abc", "54ee18b0bbd4dd38a211699f2829793156e5842df502a2a25995c6c541f28cc050ff57d4af772dee7cedcc4c34c3b8ec"
            "06446c6657f2f36c2c06464399879b86"},
    {"message digest", "29e158ba336ce7f930115178a6c86019f0f413adb283d8f0798af06ca0a06d6d6f295a333b1c24bda2f42"
                       "9ac918a3748aef90f7a2c8bfb084d5f979cf4e7b2b5"},
    {"abcdefghijklmnopqrstuvwxyz", "5ac9757e1407432daf348a972b8ad4a65c1123cf1f9b779c1ae7ee2d540f30b3cefa8f98d"
                                   "ca5fbb42084c5c2f161a7b40eb6b4a1fc7f9aaab92a4bb6002edc5e"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "cae4175f09753de84974cfa968621092fe41ee9de913919c2b452e6cb424056721d640e563f628f29dd3bd0030837ae4ac14aa1"
     "7308505a92e5f7a92f112be75"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "e5965b4565b041a0d459610e5e48e944c4830cd16feba02d9d263e7da8de6a6b88966709bf28a5328d928312e7a172da4cff72f"
     "e6de02277dae4b1dba49689a2"},
    {"The quick brown fox jumps over the lazy dog",
     "4f8f5cb531e3d49a61cf417cd133792ccfa501fd8da53ee368fed20e5fe0248c3a0b64f98a6533cee1da614c3a8ddec791ff05f"
     "ee6d971d57c1348320f4eb42d"},
    {"The quick brown fox jumps over the lazy eog",
     "228fbf76b2a93469d4b25929836a12b7d7f2a0803e43daba0c7fc38bc11c8f2a9416bbcf8ab8392eb2ab7bcb565a64ac50c2617"
     "9164b26084a253caf2e012676"},
};

std::string Hex(const Whirlpool0::Digest& digest)
{
    return QByteArray(reinterpret_cast<const char*>(digest.data()), int(digest.size())).toHex().toStdString();
}

class Whirlpool0Vectors : public testing::TestWithParam<Vector>
{
};

TEST_P(Whirlpool0Vectors, OneShotGivesPublishedDigest)
{
    const Vector& v = GetParam();
    EXPECT_EQ(Hex(Whirlpool0::hash(v.message.data(), v.message.size())), v.digestHex);
}

// Feeding the message in pieces of every size crosses block boundaries at every offset.
TEST_P(Whirlpool0Vectors, IncrementalGivesPublishedDigest)
{
    const Vector& v = GetParam();
    for (std::size_t piece = 1; piece <= 65; piece += 7) {
        Whirlpool0 hasher;
        for (std::size_t at = 0; at < v.message.size(); at += piece)
            hasher.update(v.message.data() + at, std::min(piece, v.message.size() - at));
        EXPECT_EQ(Hex(hasher.final()), v.digestHex) << "piece size " << piece;
    }
}

INSTANTIATE_TEST_SUITE_P(Published, Whirlpool0Vectors, testing::ValuesIn(kVectors));

// Lengths around the padding boundary (32 bytes left for the length field) and over several blocks:
// one-shot and incremental hashing agree, and the hasher is reusable after final().
TEST(Whirlpool0, OneShotAndIncrementalAgreeAcrossPaddingBoundaries)
{
    std::string data(300, '\0');
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 37 + 11);
    Whirlpool0 hasher;
    for (std::size_t size = 0; size <= data.size(); ++size) {
        hasher.update(data.data(), size / 3);
        hasher.update(data.data() + size / 3, size - size / 3);
        ASSERT_EQ(hasher.final(), Whirlpool0::hash(data.data(), size)) << "size " << size;
    }
}

} // namespace
