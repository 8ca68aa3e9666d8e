#pragma once

#include "standin/StandIn.h"
#include "vk/VKApi.h"

#include <QStringList>
#include <QStringListModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace sonaris::test {

// The site client against the in-process stand-in, with the demo account
// stored, the scripted dialogs and a small list that records what the client
// shows.
class VKClientTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the worker and waits until OnAfterSearch.
    void RunSearch(const QString& query, bool continuePaging = true);
    void LogIn();

    // What reached the login host and the site.
    std::vector<standin::TRecordedRequest> SiteRequests() const;
    std::vector<standin::TRecordedRequest> LoginRequests() const;
    std::vector<standin::TRecordedRequest> SearchPosts() const;

    // Total files over every track.
    int FileCount() const;

    standin::TStandIn Server;
    std::unique_ptr<TVKApi> Api;
    QStringListModel Rows;                  // one row per track shown
    std::vector<const TVKAudio*> RowTracks; // the track of each row
    QStringList Statuses;
    std::vector<int> ProgressMaximums;
    std::vector<int> ProgressPositions;
    int BeforeSearch = 0;
    int AfterSearch = 0;
    int Brackets = 0; // open update brackets

private:
    QTemporaryDir FDir;
};

} // namespace sonaris::test
