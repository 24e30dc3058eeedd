#include "value_codec.h"

#include <gtest/gtest.h>

namespace {

using cloud_firestore::ValueCodec;

TEST(ValueCodecTest, TextFromTheServiceIsDecodedExactly)
{
    // A leading U+FEFF is text, not a byte order mark to drop.
    const QString marked = QChar(0xFEFF) + QStringLiteral("Hill");
    const std::string utf8 = marked.toStdString();
    google::firestore::v1::Value text;
    text.set_string_value(utf8);
    ValueCodec::Fields fields;
    fields[utf8] = text;

    const QVariantMap decoded = ValueCodec::decodeFields(fields);
    ASSERT_EQ(decoded.size(), 1);
    EXPECT_EQ(decoded.firstKey(), marked);
    EXPECT_EQ(decoded.first().toString(), marked);
}

} // namespace
