#pragma once
// Loads many media file rows at once (a library folder's files). The rows are read first into
// new files that nothing shows yet; then the new files join AllItems, their view nodes and
// MediaFileList, and every file the children, each list under one lock round. Loading file by
// file took a dozen lock rounds and as many list reallocations per file. The outcome is that
// of FindOrLoadItem and AddChildOnce per row: the same items, nodes and list orders.
//
// One loader thread uses a batch; the lists it fills are read meanwhile by the others.
#include "items/childloading.h"
#include "items/ploxamediafile.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TPloxaObjects;

class TMediaFileBatch
{
public:
    explicit TMediaFileBatch(TPloxaObjects& registry);
    ~TMediaFileBatch();
    TMediaFileBatch(const TMediaFileBatch&) = delete;
    TMediaFileBatch& operator=(const TMediaFileBatch&) = delete;

    // The row's "name" (the file's path) and "id".
    QString FileNameOf(const TRowSet& row);
    int IdOf(const TRowSet& row);
    // Takes the row's file: the loaded item of its id, held from now on, or a new file filled
    // from the row (fileName is its "name").
    void Take(const TRowSet& row, const QString& fileName);
    // Publishes the new files and adds every file taken to children in row order, those not
    // there yet; returns how many joined children.
    int AddTo(TPloxaItemsList& children);

private:
    // The files of one set of tags share their view nodes: they are found once per set.
    struct TTagGroup
    {
        TMediaFileTags Tags;
        TMediaViewNodes Nodes;
        bool Resolved = false;
    };
    struct TEntry
    {
        int Id = 0;
        TPloxaCustomItem* Item = nullptr;       // a loaded file, held by the pass
        std::unique_ptr<TPloxaMediaFile> Fresh; // a new file, until it is published
        int Group = -1;
    };
    struct TKeyHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
    };

    const TMediaFileRowColumns& ColumnsOf(const TRowSet& row);
    // The group of the row's tags, told apart by their stored bytes.
    int GroupOf(const TRowSet& row);
    // A row read twice (a playlist may list a file twice) keeps the file of its first read:
    // one item per id, as loading row by row finds the first one again.
    void DropRepeatedRows();
    // Under the views lock: the new files join the nodes of their tags.
    void JoinViews();

    TPloxaObjects& Registry;
    TLoadPass Pass;
    std::optional<TMediaFileRowColumns> Columns;
    std::vector<TEntry> Entries;
    std::vector<TTagGroup> Groups;
    std::unordered_map<std::string, int, TKeyHash, std::equal_to<>> GroupByKey;
    std::string Key;
};
