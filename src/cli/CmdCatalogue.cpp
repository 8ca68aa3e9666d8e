// "catalogue SITE [PATH]": one level of a cartoon catalogue. SITE is foreign,
// flv or avi; PATH names rows below the site's root by their captions,
// separated by "/". A level that is a file prints its address and the name it
// would be saved under.
#include "cli/CliCommand.h"
#include "video/cartoons/CartoonNode.h"
#include "video/cartoons/CatalogueOpening.h"

#include <QTemporaryDir>

namespace sonaris::cli {
namespace {

struct TSite {
    const char* Name;
    int Kind;
    const char* Caption;
    const char* ParentCaption; // the skeleton row above the site's row, if any
};

constexpr TSite kSites[] = {
    {"foreign", ckForeign, "Зарубежные мультфильмы", nullptr},
    {"flv", ckFlv, "[Среднее качество, flv]", "Советские мультфильмы"},
    {"avi", ckAvi, "[Высокое качество, avi]", "Советские мультфильмы"},
};

const TSite& SiteNamed(const QString& name) {
    for (const TSite& site : kSites)
        if (name.compare(QString::fromLatin1(site.Name), Qt::CaseInsensitive) == 0)
            return site;
    throw ECliUsage(QStringLiteral("нет каталога \"%1\": foreign, flv или avi").arg(name));
}

// The tree from the skeleton down to the site's row, as the window has it.
TCartoonNode* SiteRow(TCartoonNode& root, const TSite& site) {
    TCartoonNode* parent = &root;
    if (site.ParentCaption) {
        parent = AddCatalogueRow(&root, QString::fromUtf8(site.ParentCaption), QString(), ckForeign);
        AddCatalogueRow(parent, QStringLiteral("[Среднее качество, flv]"), CatalogueRoot(ckFlv), ckFlv);
        AddCatalogueRow(parent, QStringLiteral("[Высокое качество, avi]"), CatalogueRoot(ckAvi), ckAvi);
        for (const auto& child : parent->Children)
            if (child->CatalogueKind == site.Kind)
                return child.get();
    }
    return AddCatalogueRow(parent, QString::fromUtf8(site.Caption), CatalogueRoot(site.Kind), site.Kind);
}

TCartoonNode* ChildNamed(TCartoonNode* node, const QString& caption) {
    for (const auto& child : node->Children)
        if (child->Caption.compare(caption, Qt::CaseInsensitive) == 0 ||
            child->Text().compare(caption, Qt::CaseInsensitive) == 0)
            return child.get();
    return nullptr;
}

int Run(TCliContext& ctx) {
    QStringList args = ctx.Args;
    ExpectWords(args, 1, 2);
    const TSite& site = SiteNamed(args[0]);
    const QStringList path = args.value(1).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Pictures are not shown here: they go to a folder of the run.
    const QTemporaryDir pictures;

    TCartoonNode root;
    TCartoonNode* node = SiteRow(root, site);
    TCatalogueOpening opening = OpenCatalogue(CatalogueRequestFor(*node, pictures.path()));
    for (const QString& caption : path) {
        AddOpenedRows(*node, opening);
        TCartoonNode* next = ChildNamed(node, caption);
        if (!next) {
            CliError(QStringLiteral("В каталоге нет строки \"%1\"").arg(Visible(caption)));
            return ecFailure;
        }
        node = next;
        opening = OpenCatalogue(CatalogueRequestFor(*node, pictures.path()));
    }
    if (!opening.FileURL.isEmpty()) {
        CliPrint(QStringLiteral("Файл\t%1\t%2").arg(Visible(opening.FileURL), Visible(opening.FileName)));
        return ecOk;
    }
    AddOpenedRows(*node, opening);
    if (!node->Description.isEmpty())
        CliPrint(Visible(node->Description));
    if (node->Children.empty()) {
        CliError(QStringLiteral("На этом уровне каталога ничего не найдено"));
        return ecFailure;
    }
    for (const auto& child : node->Children)
        CliPrint(QStringLiteral("%1\t%2").arg(Visible(child->Text()), Visible(child->Address)));
    return ecOk;
}

[[maybe_unused]] const bool registered = RegisterCliCommand(
    {QStringLiteral("catalogue"), QStringLiteral("уровень каталога мультфильмов: foreign, flv или avi"),
     QStringLiteral("catalogue foreign|flv|avi [СТРОКА/СТРОКА...]"), &Run});

} // namespace
} // namespace sonaris::cli
