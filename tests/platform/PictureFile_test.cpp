/*
 * Checks that LoadPictureAsBitmap decodes a PNG, gives a null image for a BMP and throws
 * ESonarisError for a PNG whose data is broken, and that copying text without a GUI application
 * does nothing.
 */
#include "core/Errors.h"
#include "core/Printers.h"
#include "platform/Clipboard.h"
#include "platform/PictureFile.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace sonaris;

TEST(LoadPictureAsBitmap, DecodesKnownTypesOnly) {
    QTemporaryDir tmp;
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(tmp.path() + "/p.png", "PNG"));
    const QImage loaded = LoadPictureAsBitmap(tmp.path() + "/p.png");
    EXPECT_EQ(loaded.size(), QSize(3, 2));
    ASSERT_TRUE(image.save(tmp.path() + "/p.bmp", "BMP"));
    EXPECT_TRUE(LoadPictureAsBitmap(tmp.path() + "/p.bmp").isNull());
    QFile broken(tmp.path() + "/broken.png");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // A PNG signature followed by junk, so the type is claimed but the picture cannot be decoded.
    broken.write("\x89PNG broken");
    broken.close();
    EXPECT_THROW(LoadPictureAsBitmap(tmp.path() + "/broken.png"), ESonarisError);
}

TEST(CopyTextToClipboard, NothingHappensWithoutAGuiApplication) {
    // This program runs without a QGuiApplication; the call must simply return.
    ASSERT_EQ(qobject_cast<QGuiApplication*>(QCoreApplication::instance()), nullptr);
    CopyTextToClipboard("no clipboard without a GUI application: nothing happens");
}
