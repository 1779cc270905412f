/*
 * Parses list-file JSON in one pass with a pull reader, filling AppEntry and Category records as
 * their members arrive, and declines as soon as anything falls outside the expected shape. read()
 * walks the top-level object and hands each element of apps and categories to readEntry or
 * readCategory. Each of these maps a member name to a key index and reads its value with the
 * matching typed call. Every refusal goes through JsonPullReader::decline and is caught as
 * Declined in readWellFormedListFile, which turns it into an empty result.
 */
#include "state/list_file_reader.h"

#include "platform/json_pull_reader.h"

namespace tolvane {

namespace {

using KeyNames3 = JsonPullReader::KeyNames<3>;

class ListFileReader
{
public:
    explicit ListFileReader(QByteArrayView text)
        : m_json(text)
    {
    }

    ListFileContent read();

private:
    std::shared_ptr<AppEntry> readEntry();
    std::shared_ptr<Category> readCategory();

    JsonPullReader m_json;
};

std::shared_ptr<AppEntry> ListFileReader::readEntry()
{
    // The enumerators follow the order of `names`, so the index passed for a matched name selects
    // the case; any other key reaches default.
    enum Key {
        id,
        name,
        source,
        selected,
        override,
        installOverride,
        installArgs,
        uninstallCommand,
        category
    };
    static constexpr JsonPullReader::KeyNames<9> names = {"id",          "name",
                                                          "source",      "selected",
                                                          "override",    "installOverride",
                                                          "installArgs", "uninstallCommand",
                                                          "category"};
    std::optional<QString> entryId;
    AppEntryMembers members;
    m_json.readObject(names, [&](int key) {
        switch (key) {
        case id:
            entryId = m_json.readText();
            break;
        case name:
            members.name = m_json.readText();
            break;
        case source:
            members.source = m_json.readText();
            break;
        case selected:
            members.selected = m_json.readBoolean();
            break;
        case override:
            members.override = m_json.readText();
            break;
        case installOverride:
            members.installOverride = m_json.readText();
            break;
        case installArgs:
            members.installArgs = m_json.readText();
            break;
        case uninstallCommand:
            members.uninstallCommand = m_json.readText();
            break;
        case category:
            members.category = m_json.readText();
            break;
        default:
            // Members of a later version are kept through load and save: the general reader
            // collects them.
            JsonPullReader::decline();
        }
    });
    // An entry without an id is declined and left to the general reader; the other members may be
    // absent and keep whatever AppEntryMembers starts with.
    if (!entryId)
        JsonPullReader::decline();
    return std::make_shared<AppEntry>(
        AppEntry::fromMembers(std::move(*entryId), std::move(members)));
}

std::shared_ptr<Category> ListFileReader::readCategory()
{
    static constexpr KeyNames3 names = {"id", "name", "icon"};
    // Indexed by key: 0 is id, 1 name, 2 icon; name and icon stay empty optionals when absent.
    std::optional<QString> texts[3];
    m_json.readObject(names, [&](int key) {
        // A negative key is a name not in `names`; declining ends the whole read, so texts is
        // indexed only with 0 to 2.
        if (key < 0)
            JsonPullReader::decline(); // an unknown member: see readEntry
        texts[key] = m_json.readText();
    });
    if (!texts[0])
        JsonPullReader::decline();
    return std::make_shared<Category>(
        Category::fromMembers(std::move(*texts[0]), std::move(texts[1]), std::move(texts[2])));
}

ListFileContent ListFileReader::read()
{
    enum Key { version, apps, categories, catalogVersion };
    static constexpr JsonPullReader::KeyNames<4> names
        = {"version", "apps", "categories", "catalogVersion"};
    ListFileContent content;
    m_json.readObject(names, [&](int key) {
        switch (key) {
        case apps:
            m_json.readArray([&] { content.apps.append(readEntry()); });
            break;
        case categories:
            m_json.readArray([&] { content.categories.append(readCategory()); });
            break;
        case version:
        case catalogVersion: {
            // Both numbers share one reading step, and the reference picks the field that receives
            // it; a null, seen ahead as 'n', is consumed and leaves the field empty.
            std::optional<qint64> &number
                = key == version ? content.version : content.catalogVersion;
            if (m_json.peekValue() == 'n')
                m_json.readNull();
            else
                number = m_json.readInteger();
            break;
        }
        default:
            JsonPullReader::decline(); // an unknown member: see readEntry
        }
    });
    // Content is returned only after this end check has run without declining.
    m_json.expectEnd();
    return content;
}

} // namespace

std::optional<ListFileContent> readWellFormedListFile(QByteArrayView text)
{
    // A decline anywhere inside unwinds to here, so a partly built ListFileContent is dropped and
    // the caller gets none.
    try {
        return ListFileReader(text).read();
    } catch (const JsonPullReader::Declined &) {
        return std::nullopt;
    }
}

} // namespace tolvane
