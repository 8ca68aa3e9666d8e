/*
 * Builds and runs the settings dialog TOptionsFrm. The constructor adds four pages to a
 * QStackedWidget that the list on the left switches, wires the handlers, and then FillControls
 * copies AppOptions into the controls, with FFilling set so the volume handler stays silent. The
 * audio file template is shown with words in place of %0:s and %1:s, and TemplateFromBox maps the
 * box back to a template. ApplyControls checks every number and the template before it writes
 * anything into AppOptions, and Ok or Применить close the dialog only when it succeeds.
 * ShowOptionsWindow opens the form by its name "OptionsFrm" through Dialogs, where
 * RegisterOptionsForm's factory builds a fresh form at the asked page, and afterwards it runs the
 * follow-up stored by SetOptionsFollowUp.
 */
#include "ui/options/OptionsForm.h"

#include "core/Dialogs.h"
#include "core/Errors.h"
#include "core/Format.h"
#include "core/Options.h"
#include "core/TextCutting.h"
#include "playback/SignalSound.h"
#include "ui/WidgetDialogs.h"
#include "ui/plugins/PluginsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace sonaris {

namespace {

// FillControls uses this when the stored template is empty; %0:s and %1:s are the placeholders
// that TemplateToWords shows as the two words below.
const QString kDefaultFormat = QStringLiteral("%0:s\\%0:s - %1:s [битрейт].mp3");
// The words shown in the format box in place of %0:s and %1:s; WordsToTemplate turns them back, so
// either word typed into the box becomes a placeholder.
const QString kArtistWord = QStringLiteral("автор");
const QString kTitleWord = QStringLiteral("название");

// One follow-up for the whole program, kept in a function-local static so it exists on first use;
// SetOptionsFollowUp replaces it and ShowOptionsWindow runs it after each modal run.
std::function<void()>& FollowUp() {
    static std::function<void()> followUp;
    return followUp;
}

// Pages are appended in call order, so the order of Page calls in the constructor fixes the
// indices that SelectPage and the left list use: 0 general, 1 music, 2 plugins, 3 connection.
QWidget* Page(QStackedWidget* pages, const char* name) {
    auto* page = new QWidget(pages);
    page->setObjectName(name);
    pages->addWidget(page);
    return page;
}

QToolButton* BrowseButton(QWidget* parent, const char* name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText("...");
    return button;
}

// A path box with its browse button, inside a titled group.
QGroupBox* PathGroup(QWidget* parent, const QString& title, QLineEdit*& edit, const char* editName,
                     QToolButton*& button, const char* buttonName) {
    // The group owns both widgets; the reference parameters hand them to the caller's members so
    // the constructor can connect the button and read the box later.
    auto* group = new QGroupBox(title, parent);
    edit = new QLineEdit(group);
    edit->setObjectName(editName);
    button = BrowseButton(group, buttonName);
    auto* row = new QHBoxLayout(group);
    // Stretch 1 gives the box all spare width, and the browse button keeps its own size.
    row->addWidget(edit, 1);
    row->addWidget(button);
    return group;
}

QCheckBox* Check(QWidget* parent, const char* name, const QString& caption) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

QComboBox* Choices(QWidget* parent, const char* name, const QStringList& items, bool editable) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(editable);
    box->addItems(items);
    return box;
}

// File names are appended to these folders, so a folder typed without its
// trailing separator gets one (else "Music" + "a.mp3" would name "Musica.mp3").
QString AsFolder(const QString& typed) {
    // An empty box stays empty instead of becoming a bare "/".
    return typed.isEmpty() || typed.endsWith('/') ? typed : typed + '/';
}

// A folder chooser opened at the box's folder; the box gets the choice with a
// trailing separator.
void BrowseFolder(QLineEdit* edit) {
    // fromNativeSeparators turns backslashes into '/', so the '/' test in AsFolder sees the chosen
    // folder's own separator; an empty result leaves the box unchanged.
    const QString folder =
        QDir::fromNativeSeparators(Dialogs().ChooseFolder("Выберите каталог", edit->text()));
    if (!folder.isEmpty())
        edit->setText(AsFolder(folder));
}

// A whole number from a box, or nothing.
bool ReadInt(const QString& text, int low, int high, int& value) {
    bool ok = false;
    // trimmed lets " 8 " pass; toInt clears ok for "8a" or an empty box; both bounds are
    // inclusive, and on refusal value keeps what it held before, e.g. "0" with low 1 returns
    // false.
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < low || v > high)
        return false;
    value = v;
    return true;
}

} // namespace

// Plain text replacement: "%0:s\\%0:s - %1:s" becomes "автор\\автор - название"; any other
// placeholder such as %2:s stays as it was.
QString TemplateToWords(const QString& format) {
    QString text = format;
    text.replace(QLatin1String("%0:s"), kArtistWord);
    text.replace(QLatin1String("%1:s"), kTitleWord);
    return text;
}

// The artist word is replaced first, then the title word, so "автор - название" becomes "%0:s -
// %1:s".
QString WordsToTemplate(const QString& text) {
    return ReplaceAllUnicode(ReplaceAllUnicode(text, kArtistWord, "%0:s", false), kTitleWord, "%1:s", false);
}

// The pages are built in index order and the left list gets matching captions; the handlers are
// connected before FillControls runs, so loading the controls fires them under the FFilling guard.
TOptionsFrm::TOptionsFrm(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName("OptionsFrm");
    setWindowTitle("Настройки Sonaris");
    resize(534, 448);

    // The fixed width keeps the page list from growing with the window, and the page stack takes
    // the rest.
    VirtualButtonTree2 = new QListWidget(this);
    VirtualButtonTree2->setObjectName("VirtualButtonTree2");
    VirtualButtonTree2->setFixedWidth(154);
    PageControl1 = new QStackedWidget(this);
    PageControl1->setObjectName("PageControl1");

    // "Общие"
    QWidget* general = Page(PageControl1, "TabSheet1");
    chkIconInTray = Check(general, "chkIconInTray", "Иконка в трее");
    chkMinToTray = Check(general, "chkMinToTray", "Минимизировать в трей");
    cbbLimitThreads =
        Choices(general, "cbbLimitThreads", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, false);
    auto* limitRow = new QHBoxLayout;
    limitRow->addWidget(new QLabel("Количество одновременных закачек:", general));
    limitRow->addWidget(cbbLimitThreads);
    limitRow->addStretch(1);
    // The video folder box pairs with btnDefaultPath and the music folder box with SpeedButton1;
    // each button's handler browses only its own box.
    QGroupBox* videoGroup = PathGroup(general, "Текущая папка для сохранения видео", edtDefaultPath,
                                      "edtDefaultPath", btnDefaultPath, "btnDefaultPath");
    QGroupBox* audioGroup = PathGroup(general, "Текущая папка для сохранения музыки", edtAudioPath,
                                      "edtAudioPath", SpeedButton1, "SpeedButton1");
    auto* events = new QGroupBox("Информация о событиях", general);
    chkUsePopupSignal = Check(events, "chkUsePopupSignal", "Всплывающие окна");
    chkUseAudioSignal = Check(events, "chkUseAudioSignal", "Звуковые сигналы");
    advSoundVolume = new QSlider(Qt::Horizontal, events);
    advSoundVolume->setObjectName("advSoundVolume");
    // The volume runs in steps from 0 to 10; advSoundVolumeChange divides by 10 for the sound's
    // 0..1 volume, e.g. 7 plays at 0.7.
    advSoundVolume->setRange(0, 10);
    advSoundVolume->setPageStep(1);
    advSoundVolume->setTickPosition(QSlider::TicksBelow);
    lblSoundVolume = new QLabel(events);
    lblSoundVolume->setObjectName("lblSoundVolume");
    auto* eventsLayout = new QGridLayout(events);
    eventsLayout->addWidget(chkUsePopupSignal, 0, 0);
    eventsLayout->addWidget(chkUseAudioSignal, 1, 0);
    eventsLayout->addWidget(lblSoundVolume, 0, 1);
    eventsLayout->addWidget(advSoundVolume, 1, 1);
    Button5 = new QPushButton(general);
    Button5->setObjectName("Button5");
    auto* generalLayout = new QVBoxLayout(general);
    generalLayout->addWidget(chkIconInTray);
    generalLayout->addWidget(chkMinToTray);
    generalLayout->addLayout(limitRow);
    generalLayout->addWidget(videoGroup);
    generalLayout->addWidget(audioGroup);
    generalLayout->addWidget(events);
    generalLayout->addWidget(Button5, 0, Qt::AlignLeft);
    generalLayout->addStretch(1);

    // "Музыка ВКонтакте"
    QWidget* music = Page(PageControl1, "TabSheet2");
    chkSaveAudioPass = Check(music, "chkSaveAudioPass", "Сохранять пароль");
    auto* bitrateGroup = new QGroupBox("Настройки выбора битрейта", music);
    chkAutoBitrate = Check(bitrateGroup, "chkAutoBitrate", "Автоматический выбор лучшего битрейта");
    // These boxes are editable so any number can be typed; ApplyControls reads their text and
    // accepts 1 to 100000.
    cbbNeedBitrate = Choices(bitrateGroup, "cbbNeedBitrate", {"128", "192", "320"}, true);
    cbbBitrateFileCount = Choices(bitrateGroup, "cbbBitrateFileCount", {"10", "20", "30", "40", "50"}, true);
    auto* bitrateLayout = new QFormLayout(bitrateGroup);
    bitrateLayout->addRow(chkAutoBitrate);
    bitrateLayout->addRow("Желаемый битрейт иузыки:", cbbNeedBitrate);
    bitrateLayout->addRow("Файлов при анализе битрейта:", cbbBitrateFileCount);
    auto* formatGroup = new QGroupBox("Формат файлов при сохранении музыки", music);
    edtAudioFormat = new QLineEdit(formatGroup);
    edtAudioFormat->setObjectName("edtAudioFormat");
    lblAudioFormat = new QLabel(formatGroup);
    lblAudioFormat->setObjectName("lblAudioFormat");
    lblAudioFormat->setWordWrap(true);
    chkTagAudioFiles = Check(formatGroup, "chkTagAudioFiles", "Записывать в скачанные файлы теги ID3v2");
    auto* formatLayout = new QVBoxLayout(formatGroup);
    formatLayout->addWidget(edtAudioFormat);
    formatLayout->addWidget(lblAudioFormat);
    formatLayout->addWidget(chkTagAudioFiles);
    auto* musicLayout = new QVBoxLayout(music);
    musicLayout->addWidget(chkSaveAudioPass);
    musicLayout->addWidget(bitrateGroup);
    musicLayout->addWidget(formatGroup);
    musicLayout->addStretch(1);

    // "Плагины"
    QWidget* plugins = Page(PageControl1, "TabSheet3");
    PluginsTree = new QTreeWidget(plugins);
    PluginsTree->setObjectName("PluginsTree");
    PluginsTree->setHeaderLabels({"Плагин", "Версия", "Автор"});
    PluginsTree->setRootIsDecorated(false);
    // The plugin list is filled once, when the form is built.
    FillPluginsTree(PluginsTree);
    auto* pluginsLayout = new QVBoxLayout(plugins);
    pluginsLayout->addWidget(PluginsTree);

    // "Соединение"
    QWidget* connection = Page(PageControl1, "TabSheet4");
    auto* proxyGroup = new QGroupBox("Прокси", connection);
    chkUseProxy = Check(proxyGroup, "chkUseProxy", "Использовать");
    edtProxyHost = new QLineEdit(proxyGroup);
    edtProxyHost->setObjectName("edtProxyHost");
    edtProxyPort = new QLineEdit(proxyGroup);
    edtProxyPort->setObjectName("edtProxyPort");
    auto* proxyLayout = new QFormLayout(proxyGroup);
    proxyLayout->addRow(chkUseProxy);
    proxyLayout->addRow("Host:", edtProxyHost);
    proxyLayout->addRow("Port:", edtProxyPort);
    auto* connectionLayout = new QVBoxLayout(connection);
    connectionLayout->addWidget(proxyGroup);
    connectionLayout->addStretch(1);

    // The captions are in the same order as the pages added above, so row i of the list shows page
    // i; fromUtf8 decodes the UTF-8 literals.
    for (const char* caption : {"Общие", "Музыка ВКонтакте", "Плагины", "Соединение"})
        VirtualButtonTree2->addItem(QString::fromUtf8(caption));

    // Bottom panel.
    Button3 = new QPushButton("Ok", this);
    Button3->setObjectName("Button3");
    // As the default button, Ok is what Enter presses in the dialog.
    Button3->setDefault(true);
    Button2 = new QPushButton("Отмена", this);
    Button2->setObjectName("Button2");
    Button1 = new QPushButton("Применить", this);
    Button1->setObjectName("Button1");
    auto* panel = new QHBoxLayout;
    panel->addStretch(1);
    panel->addWidget(Button3);
    panel->addWidget(Button2);
    panel->addWidget(Button1);

    auto* body = new QHBoxLayout;
    body->addWidget(VirtualButtonTree2);
    body->addWidget(PageControl1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(panel);

    // row is -1 when the list has no current item; that case is skipped so the stack keeps its
    // page.
    connect(VirtualButtonTree2, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            PageControl1->setCurrentIndex(row);
    });
    connect(btnDefaultPath, &QToolButton::clicked, this, &TOptionsFrm::btnDefaultPathClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TOptionsFrm::SpeedButton1Click);
    connect(advSoundVolume, &QSlider::valueChanged, this, &TOptionsFrm::advSoundVolumeChange);
    connect(edtAudioFormat, &QLineEdit::textChanged, this, &TOptionsFrm::edtAudioFormatChange);
    connect(Button5, &QPushButton::clicked, this, &TOptionsFrm::Button5Click);
    connect(Button3, &QPushButton::clicked, this, &TOptionsFrm::Button3Click);
    connect(Button1, &QPushButton::clicked, this, &TOptionsFrm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TOptionsFrm::Button2Click);

    // At this point isVisible is still false, and FillControls sets FFilling, so the slider's
    // valueChanged plays no test sound; SelectPage(0) marks row 0 so the list and the page agree.
    FillControls();
    ShowPortableCaption();
    SelectPage(0);
}

void TOptionsFrm::FillControls() {
    const TOptions& o = AppOptions();
    // Set while loading so advSoundVolumeChange skips its test sound for the stored volume.
    FFilling = true;
    chkIconInTray->setChecked(o.IconInTray);
    chkMinToTray->setChecked(o.MinToTray);
    // The store does not range-check the limit; the list only offers 1 to 10.
    cbbLimitThreads->setCurrentIndex(qBound(1, o.LimitThreads, 10) - 1);
    edtDefaultPath->setText(o.DefaultPath);
    edtAudioPath->setText(o.AudioPath);
    chkUsePopupSignal->setChecked(o.UsePopupSignal);
    chkUseAudioSignal->setChecked(o.UseAudioSignal);
    advSoundVolume->setValue(o.SoundVolume);
    // Set here as well because setValue emits no valueChanged when the stored volume equals the
    // slider's value (e.g. 0 on a new slider), so the handler would leave the label empty.
    lblSoundVolume->setText(QStringLiteral("Громкость: %1").arg(advSoundVolume->value()));
    chkSaveAudioPass->setChecked(o.SaveAudioPass);
    chkAutoBitrate->setChecked(o.AutoBitrate);
    chkTagAudioFiles->setChecked(o.TagAudioFiles);
    // setEditText shows the stored number in the editable box even when it is not one of the
    // listed items.
    cbbNeedBitrate->setEditText(QString::number(o.NeedBitrate));
    cbbBitrateFileCount->setEditText(QString::number(o.BitrateFileCount));
    // Both the template and its word form are remembered before setText, so the textChanged
    // handler that setText fires already compares against them in TemplateFromBox.
    FFilledFormat = o.AudioFormat.isEmpty() ? kDefaultFormat : o.AudioFormat;
    FFilledFormatText = TemplateToWords(FFilledFormat);
    edtAudioFormat->setText(FFilledFormatText);
    // Fills the preview label from the template just shown.
    edtAudioFormatChange();
    chkUseProxy->setChecked(o.UseProxy);
    edtProxyHost->setText(o.ProxyHost);
    edtProxyPort->setText(o.ProxyPort);
    FFilling = false;
}

void TOptionsFrm::SelectPage(int n) {
    // An n outside the stack, e.g. 7 from ShowOptionsWindow, is ignored and the current page
    // stays.
    if (n < 0 || n >= PageControl1->count())
        return;
    PageControl1->setCurrentIndex(n);
    // setCurrentRow fires currentRowChanged, whose handler sets the same page index again with no
    // other effect.
    VirtualButtonTree2->setCurrentRow(n);
}

QString TOptionsFrm::TemplateFromBox() const {
    const QString text = edtAudioFormat->text();
    // If the stored template is "%0:s - автор", with the word typed literally, the box shows
    // "автор - автор"; left unchanged, this returns the stored template instead of "%0:s - %0:s".
    return text == FFilledFormatText ? FFilledFormat : WordsToTemplate(text);
}

void TOptionsFrm::ShowPortableCaption() {
    // The caption follows the current portable state; Button5Click changes it when the mode is
    // switched.
    Button5->setText(AppOptions().PortableMode() ? "Деактевировать portable режим"
                                                 : "Активировать portable режим");
}

bool TOptionsFrm::ApplyControls() {
    // Every box is checked before anything is copied, so a refused value
    // leaves all settings as they were.
    auto refuse = [this](int page, QWidget* box, const QString& text) {
        SelectPage(page);
        box->setFocus();
        Dialogs().MessageBox(text, windowTitle(), TMsgIcon::Warning, mbOK);
        return false;
    };
    // port is used only for the range check; the stored ProxyPort is the box's text, not this
    // number.
    int fileCount = 0, needBitrate = 0, limit = 0, port = 0;
    if (!ReadInt(cbbBitrateFileCount->currentText(), 1, 100000, fileCount))
        return refuse(1, cbbBitrateFileCount,
                      "Файлов при анализе битрейта: введите целое число больше нуля.");
    if (!ReadInt(cbbNeedBitrate->currentText(), 1, 100000, needBitrate))
        return refuse(1, cbbNeedBitrate, "Желаемый битрейт: введите целое число больше нуля.");
    // The range 1 to 10 matches the items of the thread-limit list.
    if (!ReadInt(cbbLimitThreads->currentText(), 1, 10, limit))
        return refuse(0, cbbLimitThreads, "Количество одновременных закачек: выберите число от 1 до 10.");
    // The port is checked only while the proxy is on; with it off, any text in the port box is
    // stored as it is.
    if (chkUseProxy->isChecked() && !ReadInt(edtProxyPort->text(), 1, 65535, port))
        return refuse(3, edtProxyPort, "Порт прокси: введите целое число от 1 до 65535.");
    const QString format = TemplateFromBox();
    try {
        // A trial formatting with three sample values; when FormatText throws ESonarisError for
        // the template, the refusal shows that error's message, and nothing has been stored yet.
        FormatText(format, {"a", "b", "c"});
    } catch (const ESonarisError& e) {
        return refuse(1, edtAudioFormat, "Формат файлов при сохранении музыки: " + e.Message());
    }

    // From here on nothing can refuse, so either all fields change together or, through the
    // returns above, none do.
    TOptions& o = AppOptions();
    o.IconInTray = chkIconInTray->isChecked();
    o.MinToTray = chkMinToTray->isChecked();
    o.AutoBitrate = chkAutoBitrate->isChecked();
    o.TagAudioFiles = chkTagAudioFiles->isChecked();
    o.SaveAudioPass = chkSaveAudioPass->isChecked();
    o.UseProxy = chkUseProxy->isChecked();
    o.UseAudioSignal = chkUseAudioSignal->isChecked();
    o.UsePopupSignal = chkUsePopupSignal->isChecked();
    o.DefaultPath = AsFolder(edtDefaultPath->text());
    o.AudioPath = AsFolder(edtAudioPath->text());
    o.AudioFormat = format;
    o.ProxyHost = edtProxyHost->text();
    o.ProxyPort = edtProxyPort->text();
    o.BitrateFileCount = fileCount;
    o.NeedBitrate = needBitrate;
    o.LimitThreads = limit;
    // Stored as the slider's step from 0 to 10.
    o.SoundVolume = advSoundVolume->value();
    return true;
}

void TOptionsFrm::btnDefaultPathClick() {
    BrowseFolder(edtDefaultPath);
}

void TOptionsFrm::SpeedButton1Click() {
    BrowseFolder(edtAudioPath);
}

void TOptionsFrm::advSoundVolumeChange() {
    lblSoundVolume->setText(QStringLiteral("Громкость: %1").arg(advSoundVolume->value()));
    // A test of the new volume, not while the window is being filled.
    if (!FFilling && isVisible())
        SignalPlayer().Play(sgDownloaded, advSoundVolume->value() / 10.0);
}

void TOptionsFrm::edtAudioFormatChange() {
    QString preview;
    try {
        // Sample names fill the placeholders; when FormatText throws, the label shows the error
        // text instead of a preview.
        preview = FormatText(TemplateFromBox(), {"Сплин", "Моё сердце", "битрейт"});
    } catch (const ESonarisError& e) {
        lblAudioFormat->setText(e.Message());
        return;
    }
    lblAudioFormat->setText("Папка аудио\\" + preview);
}

void TOptionsFrm::Button5Click() {
    TOptions& o = AppOptions();
    // The switch takes effect in AppOptions at once, not on Ok, and Отмена leaves it in place.
    if (o.PortableMode()) {
        o.SetPortableMode(false);
        Button5->setText("Активировать portable режим");
    } else {
        o.SetPortableMode(true);
        Button5->setText("Деактивировать portable режим");
    }
}

void TOptionsFrm::Button3Click() {
    // The dialog closes only when every value passed; after a refusal it stays open on the page of
    // the bad value.
    if (ApplyControls())
        accept();
}

// Same as Button3Click: the dialog closes with accept when ApplyControls succeeds.
void TOptionsFrm::Button1Click() {
    if (ApplyControls())
        accept();
}

void TOptionsFrm::Button2Click() {
    // Closes without copying the controls; a portable switch already made by Button5Click stays.
    reject();
}

void SetOptionsFollowUp(std::function<void()> followUp) {
    // Replaces any earlier follow-up; an empty function turns it off, since ShowOptionsWindow
    // tests it before calling it.
    FollowUp() = std::move(followUp);
}

int ShowOptionsWindow(int page) {
    QVariantMap data{{"Page", page}};
    // data carries the page number to the factory that RegisterOptionsForm registers under the
    // same name.
    const int result = Dialogs().ShowModal("OptionsFrm", data);
    // Runs whether the window was accepted or cancelled, so the opener re-applies settings after
    // either.
    if (FollowUp())
        FollowUp()();
    return result;
}

void RegisterOptionsForm() {
    RegisterForm("OptionsFrm", [](QWidget* parent, QVariantMap& data) {
        // A new form on the stack for each opening, so FillControls reads the current options
        // every time, and the form is gone when the factory returns.
        TOptionsFrm form(parent);
        // A missing "Page" gives 0; an out-of-range page is ignored by SelectPage, which leaves
        // the constructor's page 0.
        form.SelectPage(data.value("Page", 0).toInt());
        // Maps Qt's dialog result to the mrOk and mrCancel codes that ShowModal passes back.
        return form.exec() == QDialog::Accepted ? int(mrOk) : int(mrCancel);
    });
}

} // namespace sonaris
