/*
 * Tests for the cartoon catalogue. The fixture builds a small row tree: a foreign-cartoons root,
 * and a Soviet group that holds FLV and AVI roots. Each test then opens rows the way the window
 * does, through OpenCatalogue and AddOpenedRows, against pages the test server serves. Opening a
 * row either adds child rows, or returns a file address and save name, or returns a picture to
 * show. Rows are looked up by caption after each open, so a test must open a parent before it asks
 * for that parent's children.
 */
#include "core/ServiceHosts.h"
#include "net/StandInFixture.h"
#include "video/cartoons/CartoonNode.h"
#include "video/cartoons/CatalogueOpening.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace sonaris {
namespace {

class Catalogues : public test::StandInTest {
protected:
    // The Soviet group row has no address of its own; only its FLV and AVI children point at
    // catalogue roots.
    void SetUp() override {
        StandInTest::SetUp();
        Foreign = AddCatalogueRow(&Root, "Зарубежные мультфильмы", CatalogueRoot(ckForeign), ckForeign);
        TCartoonNode* soviet = AddCatalogueRow(&Root, "Советские мультфильмы", "", ckForeign);
        Flv = AddCatalogueRow(soviet, "[Среднее качество, flv]", CatalogueRoot(ckFlv), ckFlv);
        Avi = AddCatalogueRow(soviet, "[Высокое качество, avi]", CatalogueRoot(ckAvi), ckAvi);
    }
    // Opens the row as the window does and adds what it found.
    TCatalogueOpening Open(TCartoonNode* node) {
        // The download folder is passed with a trailing slash; cached pictures are saved below it,
        // as the season test checks for Image/AdultMults.
        TCatalogueOpening opening = OpenCatalogue(CatalogueRequestFor(*node, Folder.path() + "/"));
        AddOpenedRows(*node, opening);
        return opening;
    }
    // Collects Text() of each child in order, which can differ from Caption: the Simpsons row
    // reads "Симпсоны [The Simpsons]" while its caption is "Симпсоны".
    static QStringList Texts(const TCartoonNode* node) {
        QStringList texts;
        for (const auto& child : node->Children)
            texts << child->Text();
        return texts;
    }
    // Looks up a child by exact caption; when none matches, it records a test failure and returns
    // null.
    static TCartoonNode* Child(TCartoonNode* node, const QString& caption) {
        for (const auto& child : node->Children)
            if (child->Caption == caption)
                return child.get();
        ADD_FAILURE() << "no row " << caption.toStdString();
        return nullptr;
    }

    QTemporaryDir Folder;
    TCartoonNode Root;
    TCartoonNode* Foreign = nullptr;
    TCartoonNode* Flv = nullptr;
    TCartoonNode* Avi = nullptr;
};

TEST(CatalogueText, CleaningAndLinks) {
    // Tags are removed, runs of spaces and tabs fold to one space, and the ends are trimmed; text
    // made only of tags becomes empty.
    EXPECT_EQ(CleanScraped("  <b>Ну,</b>   <i>погоди!</i>\t\t\t\tвыпуск  "), "Ну, погоди! выпуск");
    EXPECT_EQ(CleanScraped("<a href=\"x\"><img src=\"y\"></a>"), "");
    const QString root = CatalogueRoot(ckForeign);
    // A parent-relative link resolves against the foreign catalogue root, not against the given
    // base; a plain relative link is appended to the base, and an absolute one is kept as it is.
    EXPECT_EQ(CatalogueLink("http://a.ru/s/", "../simpsons/e1.html"), root + "simpsons/e1.html");
    EXPECT_EQ(CatalogueLink("http://a.ru/s/", "e1.html"), "http://a.ru/s/e1.html");
    EXPECT_EQ(CatalogueLink("http://a.ru/s/", "http://b.ru/x.html"), "http://b.ru/x.html");
}

// Each series once; a Latin and a Cyrillic title show the Cyrillic one first.
TEST_F(Catalogues, ForeignIndexListsEachSeriesOnce) {
    Open(Foreign);
    EXPECT_EQ(Texts(Foreign),
              QStringList({"Симпсоны [The Simpsons]", "Футурама", "Южный парк [South Park]"}));
    // The address is not part of Text; the series row points at its index page under the catalogue
    // root.
    EXPECT_EQ(Child(Foreign, "Симпсоны")->Address, CatalogueRoot(ckForeign) + "simpsons/index.html");
}

// Series, season, episode: the one file is queued as series\season\episode.
TEST_F(Catalogues, ForeignSeasonsEpisodesAndTheirFile) {
    Open(Foreign);
    TCartoonNode* series = Child(Foreign, "Симпсоны");
    Open(series);
    EXPECT_EQ(Texts(series), QStringList({"Season 1", "Season 2"}));

    TCartoonNode* season = Child(series, "Season 1");
    const TCatalogueOpening opened = Open(season);
    EXPECT_EQ(Texts(season), QStringList({"Episode 1", "Episode 2"}));
    // The season row gets a description built from the series folder name and the season number.
    EXPECT_EQ(season->Description, "Серия мультфильма «simpsons», сезон 1.");
    // Below the series the picture also goes into the row.
    ASSERT_FALSE(opened.PictureFile.isEmpty());
    // The picture is cached under the download folder's Image/AdultMults.
    EXPECT_EQ(QFileInfo(opened.PictureFile).absolutePath(),
              QDir(Folder.path() + "/Image/AdultMults").absolutePath());
    EXPECT_TRUE(opened.PictureAsRowImage);
    EXPECT_EQ(Child(season, "Episode 1")->Address, CatalogueRoot(ckForeign) + "simpsons/s1e1.html");
    EXPECT_EQ(Child(season, "Episode 2")->Address, CatalogueRoot(ckForeign) + "simpsons/s1e2.html");

    const TCatalogueOpening episode = Open(Child(season, "Episode 2"));
    EXPECT_EQ(episode.FileURL, "http://bl.rutube.ru/simpsons_s1e2.flv");
    // The save name joins catalogue, series, season and episode with backslashes, e.g. s1 and e2
    // for the second episode of season 1.
    EXPECT_EQ(episode.FileName, "Зарубежные мультфильмы\\Симпсоны\\s1\\e2.flv");
}

// A series without seasons: its picture stays beside the list; a two-part
// episode gives a row per file, each queued by its own name.
TEST_F(Catalogues, ForeignEpisodeInSeveralFiles) {
    Open(Foreign);
    TCartoonNode* series = Child(Foreign, "Футурама");
    const TCatalogueOpening opened = Open(series);
    EXPECT_FALSE(opened.PictureAsRowImage);
    TCartoonNode* episode = Child(series, "Episode 2");
    Open(episode);
    EXPECT_EQ(Texts(episode), QStringList({"Файл 0", "Файл 1"}));
    const TCatalogueOpening file = Open(Child(episode, "Файл 1"));
    EXPECT_EQ(file.FileURL, "http://bl.rutube.ru/futurama_s1e2b.flv");
    // Each part is saved under the last part of its own file address, not under a built path.
    EXPECT_EQ(file.FileName, "futurama_s1e2b.flv");
}

TEST_F(Catalogues, FlvCartoonsPagesAndFiles) {
    const TCatalogueOpening root = Open(Flv);
    EXPECT_EQ(Texts(Flv), QStringList({"Винни-Пух", "Ну, погоди!", "Простоквашино"}));
    EXPECT_EQ(Flv->Description, "Советские мультфильмы в FLV.");
    // The FLV root's logo is cached under Image/MultOnline in the download folder.
    EXPECT_TRUE(root.PictureFile.endsWith("/Image/MultOnline/logo.png")) << root.PictureFile.toStdString();

    TCartoonNode* wolf = Child(Flv, "Ну, погоди!");
    Open(wolf);
    EXPECT_EQ(Texts(wolf), QStringList({"Файл 1", "Файл 2"}));
    EXPECT_EQ(wolf->Description, "Ну, погоди! «мультфильм» студии Союзмультфильм.");
    // When a cartoon has several files, each is saved as the cartoon name plus the file caption in
    // brackets.
    EXPECT_EQ(Open(Child(wolf, "Файл 2")).FileName, "Ну, погоди! [Файл 2].flv");

    // A cartoon in a single file is saved under the cartoon's name.
    TCartoonNode* pooh = Child(Flv, "Винни-Пух");
    Open(pooh);
    const TCatalogueOpening file = Open(Child(pooh, "Файл 1"));
    EXPECT_EQ(file.FileURL, CatalogueRoot(ckFlv) + "files/c2_1.flv");
    EXPECT_EQ(file.FileName, "Винни-Пух.flv");

    // A page that changed gives nothing.
    TCartoonNode* moved = Child(Flv, "Простоквашино");
    Open(moved);
    EXPECT_TRUE(moved->Children.empty());
}

// The archive reads its one list page, whichever row is opened.
TEST_F(Catalogues, AviArchiveListsItsFiles) {
    Open(Avi);
    EXPECT_EQ(Texts(Avi), QStringList({"Винни-Пух", "Ёжик в тумане", "Чебурашка"}));
    TCartoonNode* pooh = Child(Avi, "Винни-Пух");
    EXPECT_EQ(pooh->Address, CatalogueRoot(ckAvi) + "files/vinni.avi");
    // Each file row carries its size, resolution and running time as lines of its description, and
    // its address is the file itself, so opening it gives the save name vinni.avi.
    EXPECT_EQ(pooh->Description, "Размер: 150 МБ\nРазрешение: 640x480\nВремя: 10:05\n");
    const TCatalogueOpening file = Open(pooh);
    EXPECT_EQ(file.FileName, "vinni.avi");

    // This extra row has an address of its own, yet opening it asks only for /multiki/; clearing
    // the request log first leaves exactly that one request.
    TCartoonNode* other = AddCatalogueRow(Avi, "Другое", CatalogueRoot(ckAvi) + "other/", ckAvi);
    Server.ClearRequests();
    Open(other);
    ASSERT_EQ(Server.Requests().size(), 1u);
    EXPECT_EQ(Server.Requests()[0].Target, "/multiki/");
    EXPECT_EQ(other->Children.size(), 3u);
}

// Sites that cannot be reached add nothing and tell nothing.
TEST_F(Catalogues, UnreachableSitesAddNothing) {
    // The added fault makes the pages answer with status 503; each root then adds no rows and
    // gives no file address.
    AddFault(test::StatusFault(QString(), 503));
    for (TCartoonNode* node : {Foreign, Flv, Avi}) {
        const TCatalogueOpening opening = Open(node);
        EXPECT_TRUE(node->Children.empty());
        EXPECT_TRUE(opening.FileURL.isEmpty());
    }
}

// A picture address from the page never leaves the cache folder.
TEST_F(Catalogues, PictureNamesStayInTheirFolder) {
    // A picture address ending in ".." gives no file name, while an encoded "a%2F..%2Fb.png" is
    // still saved directly inside Image/AdultMults.
    EXPECT_EQ(
        CachedCataloguePicture(Folder.path(), "Image/AdultMults", "http://files.standin.invalid/pic/.."), "");
    const QString saved = CachedCataloguePicture(Folder.path(), "Image/AdultMults",
                                                 "http://files.standin.invalid/gen/10/a%2F..%2Fb.png");
    EXPECT_TRUE(saved.startsWith(Folder.path() + "/Image/AdultMults/")) << saved.toStdString();
}

} // namespace
} // namespace sonaris
