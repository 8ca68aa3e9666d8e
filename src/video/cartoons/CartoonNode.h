#pragma once

#include <QString>
#include <memory>
#include <vector>

namespace sonaris {

// The catalogue kinds: foreign series, Soviet cartoons as FLV, the AVI archive.
enum TCatalogueKind : int { ckForeign = 0, ckFlv = 1, ckAvi = 2 };

// One row of the cartoon catalogue; a row owns its children.
struct TCartoonNode {
    QString Caption;
    QString Subtitle; // shown after the caption in square brackets
    QString Address;  // page or file address
    QString PictureFile;
    QString Description;
    int CatalogueKind = ckForeign;
    int ImageIndex = -1;
    TCartoonNode* Parent = nullptr;
    std::vector<std::unique_ptr<TCartoonNode>> Children;

    // Position among the parent's children (0 for a row without a parent).
    int Row() const;
    // The caption, then " [" + Subtitle + "]" when there is one.
    QString Text() const;
};

// Appends a child with these values, an empty subtitle and no image.
TCartoonNode* AddCatalogueRow(TCartoonNode* parent, const QString& caption, const QString& address, int kind);
// Orders the row's children by caption, ascending.
void SortCatalogueRows(TCartoonNode* parent);
// Captions compared as a Russian reader orders them ("Ё" after "Е"), whatever
// the system's language.
int CompareCaptions(const QString& a, const QString& b);

} // namespace sonaris
