/*
 * Holds the rows of the cartoon catalogue as a tree. Each parent owns its children through
 * unique_ptr, and each child points back to its parent with a raw Parent pointer. Children can be
 * appended and then ordered by Russian collation.
 */
#include "video/cartoons/CartoonNode.h"

#include <QCollator>
#include <algorithm>

namespace sonaris {

int TCartoonNode::Row() const {
    if (!Parent)
        return 0;
    const auto& siblings = Parent->Children;
    const auto it =
        std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    return int(it - siblings.begin());
}

QString TCartoonNode::Text() const {
    return Subtitle.isEmpty() ? Caption : Caption + QStringLiteral(" [") + Subtitle + QLatin1Char(']');
}

TCartoonNode* AddCatalogueRow(TCartoonNode* parent, const QString& caption, const QString& address,
                              int kind) {
    auto node = std::make_unique<TCartoonNode>();
    node->Caption = caption;
    node->Address = address;
    node->CatalogueKind = kind;
    node->Parent = parent;
    parent->Children.push_back(std::move(node));
    // The pointer stays valid after later appends, because a growing vector moves only the
    // unique_ptrs and never the rows.
    return parent->Children.back().get();
}

int CompareCaptions(const QString& a, const QString& b) {
    // One per thread: a collator sets itself up on first use.
    thread_local const QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
    return collator.compare(a, b);
}

void SortCatalogueRows(TCartoonNode* parent) {
    // The sort is stable: rows whose captions compare equal keep the order they were added in.
    std::stable_sort(parent->Children.begin(), parent->Children.end(), [](const auto& a, const auto& b) {
        return CompareCaptions(a->Caption, b->Caption) < 0;
    });
}

} // namespace sonaris
