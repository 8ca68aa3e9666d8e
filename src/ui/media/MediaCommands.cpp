/*
 * Turns a user's choice into an audio or video list address. The friend path goes through the
 * "FormSelectFriend" dialog; the id path goes through an input box. Each returns an empty string
 * when the user backs out.
 */
#include "ui/media/MediaCommands.h"

#include "core/Dialogs.h"
#include "vk/VKApi.h"

#include <QVariantMap>

namespace sonaris {

QString AskFriendListAddress(bool video) {
    QVariantMap data;
    // The "Id" check also covers OK pressed with no friend chosen.
    if (Dialogs().ShowModal("FormSelectFriend", data) != mrOk || !data.contains("Id"))
        return {};
    // The Id is converted through toInt before it is turned back into text.
    const QString id = QString::number(data.value("Id").toInt());
    return video ? TVKApi::UserVideoAddress(id) : TVKApi::UserAudioAddress(id);
}

QString AskIdListAddress(bool video) {
    QString answer;
    if (!Dialogs().InputBox(video ? "Видео по ID" : "Аудио по ID", "Пожалуйста, введите ID человека",
                            answer) ||
        answer.isEmpty())
        return {};
    // The typed answer is passed on exactly as entered, without trimming.
    return video ? TVKApi::UserVideoAddress(answer) : TVKApi::UserAudioAddress(answer);
}

} // namespace sonaris
