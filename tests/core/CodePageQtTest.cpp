#include "core/CodePage.h"

#include <QStringDecoder>
#include <gtest/gtest.h>

// Our table must agree with Qt's decoder, which the windows use for display.
TEST(CodePage, AgreesWithQtForEveryByte)
{
    QStringDecoder decoder("windows-1252");
    ASSERT_TRUE(decoder.isValid());
    for (int byte = 0; byte < 256; ++byte) {
        const std::string one(1, static_cast<char>(byte));
        const QString qt = decoder.decode(QByteArray::fromStdString(one));
        EXPECT_EQ(Cp1252ToUtf8(one), qt.toStdString()) << "byte " << byte;
    }
}
