/*
 * A track list whose columns are described by TInfoColumn records: each column's field fills its
 * cells, and its action, when set, puts a button in every cell of that column. SetTracks keeps the
 * tracks beside a QStandardItemModel holding their texts, and a cell click goes back through the
 * row to that track's artist and title, which are handed to OnAction. ActionOf filters both the
 * drawing of buttons and the clicks, so a listen column loses its button and its click together
 * when CanListen is unset or returns false. A private proxy style moves cell text past the button
 * icon and drops focus frames.
 */
#include "ui/info/InfoTrackList.h"

#include "core/FileHelpers.h"
#include "ui/info/InfoPictures.h"

#include <QHeaderView>
#include <QProxyStyle>
#include <QStyleOptionViewItem>

namespace sonaris {

namespace {

// Room for the 16-pixel button icon before a cell's text.
constexpr int kTextIndent = 16;

// The lists' own look: cell text starts kTextIndent pixels into the cell and
// the current row gets no focus frame.
class TInfoListStyle final : public QProxyStyle {
public:
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget) const override {
        QRect rect = QProxyStyle::subElementRect(element, option, widget);
        if (element == SE_ItemViewItemText) {
            // The style draws the text this far inside its rectangle.
            const int margin = pixelMetric(PM_FocusFrameHMargin, option, widget) + 1;
            // With a margin of 3 the rectangle starts 13 pixels into the cell and the text at 16,
            // just past the icon.
            rect.setLeft(option->rect.left() + kTextIndent - margin);
        }
        return rect;
    }

    // Only the focus frame is suppressed; every other primitive is drawn by the base style.
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element != PE_FrameFocusRect)
            QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

} // namespace

// Header captions are taken from the columns in order, so column i of the model is FColumns[i].
TInfoTrackList::TInfoTrackList(const std::vector<TInfoColumn>& columns, QWidget* parent)
    : TVirtualButtonTree(parent), FColumns(columns) {
    QStringList captions;
    for (const TInfoColumn& c : FColumns)
        captions << c.Caption;
    FModel.setHorizontalHeaderLabels(captions);
    setModel(&FModel);
    setRootIsDecorated(false);
    setIndentation(0);
    setUniformRowHeights(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Parented to the list so it is destroyed with it; setStyle does not take ownership of the
    // style.
    auto* style = new TInfoListStyle;
    style->setParent(this);
    setStyle(style);
    // A selected row looks like any other while the list has the focus: white
    // on white, its text in the list's own colour.
    QPalette colours = palette();
    // Only the Active group's highlight is changed, so an unfocused list keeps the palette's
    // inactive highlight.
    colours.setColor(QPalette::Active, QPalette::Highlight, Qt::white);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        colours.setColor(group, QPalette::HighlightedText, colours.color(group, QPalette::Text));
    setPalette(colours);
    // Widths and centred captions are applied after setModel, once the header has a section for
    // each column.
    for (int i = 0; i < static_cast<int>(FColumns.size()); ++i) {
        header()->resizeSection(i, FColumns[i].Width);
        if (FColumns[i].Centred)
            FModel.horizontalHeaderItem(i)->setTextAlignment(Qt::AlignCenter);
    }
    // The action value doubles as the index into InfoActionImages; the button rectangle is moved
    // in one pixel from the cell's top and left.
    OnGetButtonInfo = [this](TVirtualButtonTree*, const QModelIndex&, int column, QRect& rect,
                             bool& hasButton, QString&, int& imageIndex, const TImageList*& imageList) {
        const TInfoAction action = ActionOf(column);
        if (action == iaNone)
            return;
        hasButton = true;
        imageIndex = action;
        imageList = &InfoActionImages();
        rect.adjust(1, 1, 0, 0);
    };
    // Only the row is passed on; ClickCell decides from the column whether anything runs.
    OnButtonClick = [this](TVirtualButtonTree*, const QModelIndex& node, int column) {
        ClickCell(node.row(), column);
    };
}

TInfoAction TInfoTrackList::ActionOf(int column) const {
    if (column < 0 || column >= static_cast<int>(FColumns.size()))
        return iaNone;
    const TInfoAction action = FColumns[column].Action;
    // An unset CanListen counts the same as one returning false.
    if (action == iaListen && !(CanListen && CanListen()))
        return iaNone;
    return action;
}

void TInfoTrackList::SetTracks(const QList<TFMTrack>& tracks) {
    // FTracks is replaced before the rows are rebuilt, so Artist and Title answer for the same
    // rows the model shows.
    FTracks = tracks;
    FModel.removeRows(0, FModel.rowCount());
    for (const TFMTrack& t : tracks) {
        QList<QStandardItem*> row;
        for (const TInfoColumn& c : FColumns) {
            QString text;
            switch (c.Field) {
            case ifArtist:
                text = t.Artist;
                break;
            case ifTitle:
                text = t.Title;
                break;
            case ifListeners:
                text = QString::number(t.Listeners);
                break;
            case ifDuration:
                text = SecondsToTime(t.Duration);
                break;
            // Empty fields leave the cell text blank, for columns that only carry a button.
            case ifEmpty:
                break;
            }
            auto* item = new QStandardItem(text);
            if (c.Centred)
                item->setTextAlignment(Qt::AlignCenter);
            row << item;
        }
        FModel.appendRow(row);
    }
}

QString TInfoTrackList::Artist(int row) const {
    // QList::value gives a default track for a row out of range, so the answer is an empty string
    // rather than a crash.
    return FTracks.value(row).Artist;
}

QString TInfoTrackList::Title(int row) const {
    return FTracks.value(row).Title;
}

void TInfoTrackList::ClickCell(int row, int column) {
    const TInfoAction action = ActionOf(column);
    // Nothing runs for a column without an action, a row out of range or a missing handler;
    // ClickCell(-1, 0), for example, returns here.
    if (action == iaNone || row < 0 || row >= FTracks.size() || !OnAction)
        return;
    OnAction(action, FTracks[row].Artist, FTracks[row].Title);
}

} // namespace sonaris
