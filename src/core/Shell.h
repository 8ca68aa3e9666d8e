#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace sonaris {

// What the desktop does for us: open documents and addresses, show a file in
// its folder, start another program. Programs start with an argument list,
// never through a shell.
class TShell {
public:
    virtual ~TShell() = default;
    virtual bool OpenUrl(const QString& url) = 0;
    virtual bool OpenFile(const QString& path) = 0;
    virtual bool ShowInFolder(const QString& path) = 0;
    virtual bool StartProgram(const QString& program, const QStringList& arguments) = 0;
};

TShell& Shell();
void SetShell(std::unique_ptr<TShell> shell);

} // namespace sonaris
