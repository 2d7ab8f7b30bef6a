#include "items/mediafilebatch.h"

#include "items/ploxacustommediafolder.h"
#include "items/ploxaobjects.h"
#include "storage/rowset.h"

#include <algorithm>
#include <mutex>

namespace {
// A length in front of each part: tags may hold any byte, the separator included.
void AppendKeyPart(std::string& key, QByteArrayView bytes)
{
    const auto size = quint32(bytes.size());
    key.append(reinterpret_cast<const char*>(&size), sizeof size);
    key.append(bytes.data(), size_t(bytes.size()));
}
} // namespace

TMediaFileBatch::TMediaFileBatch(TPloxaObjects& registry) : Registry(registry) {}

// The new files never published go with their unique pointers: no list knows them.
TMediaFileBatch::~TMediaFileBatch() = default;

const TMediaFileRowColumns& TMediaFileBatch::ColumnsOf(const TRowSet& row)
{
    if (!Columns)
        Columns.emplace(row);
    return *Columns;
}

QString TMediaFileBatch::FileNameOf(const TRowSet& row)
{
    return row.FieldStr(ColumnsOf(row).Name);
}

int TMediaFileBatch::IdOf(const TRowSet& row)
{
    return row.FieldInt(ColumnsOf(row).Id);
}

int TMediaFileBatch::GroupOf(const TRowSet& row)
{
    const TMediaFileRowColumns& columns = ColumnsOf(row);
    Key.clear();
    AppendKeyPart(Key, row.FieldUtf8(columns.Year));
    AppendKeyPart(Key, row.FieldUtf8(columns.Artist));
    AppendKeyPart(Key, row.FieldUtf8(columns.Album));
    const int genre = row.FieldInt(columns.Genre);
    Key.append(reinterpret_cast<const char*>(&genre), sizeof genre);
    if (const auto found = GroupByKey.find(std::string_view(Key)); found != GroupByKey.end())
        return found->second;
    const int group = int(Groups.size());
    Groups.push_back({TMediaFileTags::Read(row, columns), {}, false});
    GroupByKey.emplace(Key, group);
    return group;
}

void TMediaFileBatch::Take(const TRowSet& row, const QString& fileName)
{
    const int id = IdOf(row);
    {
        // As FindOrLoad: the look-up and the hold in one round of the registry list's lock,
        // so the item cannot be destroyed in between.
        TItemsListLock guard(Registry.MediaFileList);
        if (TPloxaCustomItem* loaded = Registry.MediaFileList.FindById(id)) {
            if (Pass.Hold(loaded))
                Entries.push_back({id, loaded, nullptr, -1});
            return;
        }
    }
    auto file = std::make_unique<TPloxaMediaFile>(TJoinAllItemsLater{});
    const int group = GroupOf(row);
    // The file shares the group's tag texts instead of a copy of its own.
    file->LoadColumns(row, *Columns, fileName, Groups[size_t(group)].Tags);
    Entries.push_back({id, nullptr, std::move(file), group});
}

int TMediaFileBatch::AddTo(TPloxaItemsList& children)
{
    TPloxaItemsList& files = Registry.MediaFileList;
    DropRepeatedRows();
    {
        TItemsListLock guard(files);
        std::vector<TPloxaCustomItem*> fresh;
        fresh.reserve(Entries.size());
        for (TEntry& entry : Entries) {
            if (!entry.Fresh)
                continue;
            // Another loader may have loaded the row since it was read: its item wins, as
            // with FindOrLoadItem.
            if (TPloxaCustomItem* loaded = files.FindById(entry.Id)) {
                entry.Fresh.reset();
                entry.Item = Pass.Hold(loaded) ? loaded : nullptr;
                continue;
            }
            entry.Item = entry.Fresh.get();
            fresh.push_back(entry.Item);
        }
        if (!fresh.empty()) {
            // Held before any shared list shows them, as Hold asks; nobody knows them yet,
            // so none is refused.
            std::vector<TPloxaCustomItem*> refused;
            Pass.HoldMany(fresh, refused);
            Registry.AllItems.AddMany(fresh);
            JoinViews();
            files.AddMany(fresh);
            // The registry owns them from now on.
            for (TEntry& entry : Entries)
                (void)entry.Fresh.release();
        }
    }
    std::vector<TPloxaCustomItem*> taken;
    taken.reserve(Entries.size());
    for (const TEntry& entry : Entries) {
        if (entry.Item)
            taken.push_back(entry.Item);
    }
    return children.AddMany(taken);
}

void TMediaFileBatch::DropRepeatedRows()
{
    // Sorted ids instead of a set: no allocation per file.
    std::vector<std::pair<int, size_t>> fresh;
    for (size_t index = 0; index < Entries.size(); ++index) {
        if (Entries[index].Fresh)
            fresh.emplace_back(Entries[index].Id, index);
    }
    std::sort(fresh.begin(), fresh.end());
    for (size_t i = 1; i < fresh.size(); ++i) {
        if (fresh[i].first == fresh[i - 1].first)
            Entries[fresh[i].second].Fresh.reset();
    }
}

void TMediaFileBatch::JoinViews()
{
    std::lock_guard views(Registry.ViewsLock());
    // Nodes are found or created in the order of the first file needing them, and each node
    // takes its files in row order: the lists end as loading file by file leaves them. The
    // files of all nodes are sorted into one array by node (a counting sort), so a folder's
    // hundreds of nodes cost no list of their own.
    std::vector<TPloxaCustomMediaFolder*> nodes;
    std::unordered_map<TPloxaCustomMediaFolder*, int> slotOf;
    std::vector<std::array<int, 8>> groupSlots(Groups.size());
    std::vector<size_t> counts;
    for (TEntry& entry : Entries) {
        if (!entry.Fresh)
            continue;
        TTagGroup& group = Groups[size_t(entry.Group)];
        std::array<int, 8>& slots = groupSlots[size_t(entry.Group)];
        if (!group.Resolved) {
            group.Nodes = TPloxaMediaFile::FindOrCreateViewNodes(group.Tags);
            group.Resolved = true;
            const auto groupNodes = group.Nodes.All();
            for (size_t i = 0; i < groupNodes.size(); ++i) {
                slots[i] = -1;
                if (!groupNodes[i])
                    continue;
                const auto [at, added] = slotOf.try_emplace(groupNodes[i], int(nodes.size()));
                if (added) {
                    nodes.push_back(groupNodes[i]);
                    counts.push_back(0);
                }
                slots[i] = at->second;
            }
        }
        entry.Fresh->SetViewNodes(group.Nodes);
        for (const int slot : slots) {
            if (slot >= 0)
                ++counts[size_t(slot)];
        }
    }
    std::vector<size_t> starts(nodes.size() + 1, 0);
    for (size_t slot = 0; slot < nodes.size(); ++slot)
        starts[slot + 1] = starts[slot] + counts[slot];
    std::vector<TPloxaCustomItem*> members(starts.back());
    std::vector<size_t> next(starts.begin(), starts.end() - 1);
    for (const TEntry& entry : Entries) {
        if (!entry.Fresh)
            continue;
        for (const int slot : groupSlots[size_t(entry.Group)]) {
            if (slot >= 0)
                members[next[size_t(slot)]++] = entry.Fresh.get();
        }
    }
    const std::span<TPloxaCustomItem* const> all(members);
    for (size_t slot = 0; slot < nodes.size(); ++slot)
        nodes[slot]->Children.AddMany(all.subspan(starts[slot], counts[slot]));
}
