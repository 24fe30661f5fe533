// Validating a folder of data files as `whirlrun validate` does: one line per problem,
// each once, nothing for files that would load.

#include <filesystem>
#include <fstream>

#include "DataFixture.hpp"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Builds a small assets folder on disk for each test, runs ValidateAssets over it and compares the
// list of problems. SetUp makes a folder that is valid as it stands, so a problem in a test comes
// from what that test adds, replaces or leaves out. The tests cover whole folders and chosen
// paths, how files are named in messages, links and folders, importers, and broken settings. One
// test also loads the same paths through AssetDatabase, to hold the game and the validator to the
// same messages.
class ValidationTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterDataTestTypes(types);
        // The test's name is part of the folder's name, so tests running at the same time do not
        // write into each other's files.
        root = std::filesystem::temp_directory_path() /
               ("whirlrun-validate-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Removes what is left from a run that ended before TearDown.
        std::filesystem::remove_all(root);
        Write("project.settings.json",
              R"({"kind": "settings", "layers": ["Default", "Robots"], "tags": ["Enemy"]})");
        Write(
            "templates/Good.template.json",
            R"({"kind": "template", "root": {"name": "Good", "tag": "Enemy", "layer": "Robots"}})");
        // Names the sound without an ending. The file on disk is sounds/Hit.wav, so the reference
        // resolves only through the importer registered below.
        Write("data/Level.asset.json", R"({"kind": "asset", "type": "LevelStorage", )"
                                       R"("fields": {"music": {"asset": "sounds/Hit"}}})");
        Write("sounds/Hit.wav", "RIFF");
        Write("readme.txt", "not data");
        // Keyed by the ending with its dot. The importer ignores the file's contents, so the four
        // letters written above are enough for a SoundClip.
        options.importers[".wav"] = [](std::string_view, std::string&) {
            return std::make_unique<SoundClip>();
        };
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    void Write(const std::string& path, const std::string& text) {
        // Makes the folders on the way to the file, including the root itself on the first call.
        std::filesystem::create_directories((root / path).parent_path());
        // Replaces a file that is already there, and closes it at the end of the statement, so
        // validation reads the full text.
        std::ofstream(root / path) << text;
    }

    TypeRegistry types;
    ValidateOptions options;
    std::filesystem::path root;
};

TEST_F(ValidationTest, AGoodFolderHasNoProblems) {
    // An empty list of paths means the whole folder. The readme is passed over without a problem.
    EXPECT_THAT(ValidateAssets(root, {}, types, options), IsEmpty());
}

TEST_F(ValidationTest, EveryProblemOnceWithFileAndLine) {
    Write("templates/Bad.template.json", R"({"kind": "template", "root": {"name": "Bad",
  "tag": "Boss",
  "components": [{"type": "Health", "hitPoints": "lots"}]}})");
    // A and B contain each other. Starting from A, B is opened and its child A closes the circle,
    // so that problem is reported in B's file. Starting from B it is the other way round.
    Write("templates/A.template.json", R"({"kind": "template", "root": {"name": "A", )"
                                       R"("children": [{"instance": "templates/B"}]}})");
    Write("templates/B.template.json", R"({"kind": "template", "root": {"name": "B", )"
                                       R"("children": [{"instance": "templates/A"}]}})");
    // Also brings in Bad, whose two problems must still be listed once and not again for the
    // scene.
    Write("scenes/Level.scene.json", R"({"kind": "scene", "objects": [
  {"instance": "templates/Bad"},
  {"name": "Speaker", "components": [{"type": "Health", "clip": {"asset": "sounds/Missing"}}]}]})");
    // Unlike the readme, a .json file with none of the known endings is reported, so a misnamed
    // data file does not go unnoticed.
    Write("notes.json", "{}");
    const std::vector<std::string> problems = ValidateAssets(root, {}, types, options);
    EXPECT_THAT(
        problems,
        ElementsAre(
            "notes.json - not a kind of data file the game reads (expected .scene.json, "
            ".template.json, .asset.json or project.settings.json)",
            "templates/Bad.template.json:2 - Bad: tag: \"Boss\" is not a tag of the project (see "
            "project.settings.json)",
            "templates/Bad.template.json:3 - Bad: Health.hitPoints: expected an integer, found "
            "\"lots\"",
            "scenes/Level.scene.json:3 - Speaker: Health.clip: no asset \"sounds/Missing\" (looked "
            "for "
            "sounds/Missing.asset.json or sounds/Missing.template.json, sounds/Missing.wav)",
            // Where the cycle closes, once from each way in.
            "templates/B.template.json:1 - B/A: the template \"templates/A\" contains itself: "
            "templates/A -> templates/B -> templates/A",
            "templates/A.template.json:1 - A/B: the template \"templates/B\" contains itself: "
            "templates/B -> templates/A -> templates/B"))
        << ::testing::PrintToString(problems);
}

TEST_F(ValidationTest, OnlyTheGivenFilesAndFolders) {
    // Both new files are bad, so the empty result below shows that neither was looked at when
    // other paths were given.
    Write("templates/Bad.template.json", R"({"kind": "template", "root": {"name": ""}})");
    Write("scenes/Broken.scene.json", "{");
    // Paths may be given in full or relative to the assets folder, and folders and files may be
    // mixed.
    EXPECT_THAT(
        ValidateAssets(root, {root / "data", "templates/Good.template.json"}, types, options),
        IsEmpty());
    // Bad.template.json is not listed, because nothing in scenes refers to it.
    EXPECT_THAT(
        ValidateAssets(root, {"scenes"}, types, options),
        ElementsAre(
            "scenes/Broken.scene.json:1 - expected a key in quotes, found the end of the file "
            "(truncated?)"));
    EXPECT_THAT(ValidateAssets(root, {"nothing/here"}, types, options),
                ElementsAre("nothing/here - no such file or folder"));
    // This folder exists but is the parent of the assets folder, so it gets a different message
    // from a path that does not exist.
    EXPECT_THAT(ValidateAssets(root, {std::filesystem::temp_directory_path()}, types, options),
                ElementsAre(HasSubstr("not inside the assets folder")));
    // A missing assets folder must be a problem. An empty list would look the same as a folder
    // with no mistakes.
    EXPECT_THAT(ValidateAssets(root / "missing", {}, types, options),
                ElementsAre(HasSubstr("the assets folder does not exist")));
}

// A designer checking a folder of their own names files as typed; a file that one of
// them brings in is named under the assets folder it was checked against.
TEST_F(ValidationTest, FilesAreNamedTheWayTheyWereTyped) {
    Write("templates/Bad.template.json", R"({"kind": "template", "root": {"name": "Bad",
  "tag": "Boss", "children": [{"instance": "shared/Broken"}]}})");
    // Lies outside the typed folder, but is still checked because Bad brings it in.
    Write("shared/Broken.template.json", R"({"kind": "template", "root": {"name": 5}})");
    // Typed with a slash at the end. The expected name has just one slash between the folder and
    // the file.
    const std::string typed = (root / "templates").string() + "/";
    EXPECT_THAT(ValidateAssets(root, {typed}, types, options),
                ElementsAre((root / "templates").string() +
                                "/Bad.template.json:2 - Bad: tag: \"Boss\" is not a tag of the "
                                "project (see project.settings.json)",
                            HasSubstr("shared/Broken.template.json:1 - ")))
        << ::testing::PrintToString(ValidateAssets(root, {typed}, types, options));
}

// The game once followed a link out of assets/ that validate refused. Both read through
// the same rule now, and each kind of bad path is reported as what it is.
TEST_F(ValidationTest, LinksAndFoldersFollowTheSameRuleInTheGameAndInValidate) {
    // A neighbour whose name starts with the root's full name. Comparing paths as plain text would
    // take it for part of the assets folder.
    const std::filesystem::path outside = root.string() + "-outside";
    std::filesystem::create_directories(outside);
    std::ofstream(outside / "Evil.template.json")
        << R"({"kind": "template", "root": {"name": "Evil"}})";
    std::filesystem::create_directories(root / "templates");
    std::filesystem::create_symlink(outside / "Evil.template.json",
                                    root / "templates/Out.template.json");
    // The link's target is its own name, so following it never reaches a file.
    std::filesystem::create_symlink("Loop.template.json", root / "templates/Loop.template.json");
    std::filesystem::create_symlink("/nonexistent-whirlrun/Gone.template.json",
                                    root / "templates/Gone.template.json");
    // A folder with the name of a template file. It is reached through the instance in UsesDir,
    // and the problem must name the folder and not the file that refers to it.
    std::filesystem::create_directories(root / "templates/Dir.template.json");
    Write("templates/UsesDir.template.json", R"({"kind": "template", "root": {"name": "U", )"
                                             R"("children": [{"instance": "templates/Dir"}]}})");
    struct Case {
        std::string path;
        std::string message;
    };
    // Each path to load stands beside the full message expected for it. The first message gives
    // the link's target fully resolved, hence canonical, as the temporary folder may itself lie
    // behind a link.
    const Case cases[] = {
        {"templates/Out", "templates/Out.template.json - leads to " +
                              std::filesystem::canonical(outside / "Evil.template.json").string() +
                              ", outside the assets folder " + root.string()},
        {"templates/Loop", "templates/Loop.template.json - a symbolic link loop"},
        {"templates/Gone",
         "templates/Gone.template.json - a symbolic link to "
         "/nonexistent-whirlrun/Gone.template.json, which does not exist"},
        {"templates/UsesDir", "templates/Dir.template.json - a folder, not a file"},
    };
    // One run covers all the cases, so the loop looks for each message somewhere in this list.
    const std::vector<std::string> validated = ValidateAssets(root, {}, types, options);
    // Reads the same folder with the same types as the validator, so a different message would
    // mean that the two follow different rules.
    AssetDatabase game(root, types);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<std::string> problems;
        EXPECT_EQ(game.Load(c.path, &problems), nullptr);
        // A single load gives this one problem and nothing more, even for UsesDir, where the fault
        // is in a file it brings in.
        EXPECT_THAT(problems, ElementsAre(c.message));
        EXPECT_THAT(validated, ::testing::Contains(c.message));
    }
    EXPECT_THAT(ValidateAssets(root, {"templates/Loop.template.json"}, types, options),
                ElementsAre("templates/Loop.template.json - a symbolic link loop"));
    // This path is outside the assets folder as well, but being absent is what gets reported.
    EXPECT_THAT(ValidateAssets(root, {"/nonexistent-whirlrun/x.json"}, types, options),
                ElementsAre("/nonexistent-whirlrun/x.json - no such file or folder"));
    // The message gives the assets folder twice, as it was passed and fully resolved, since the
    // two can differ when a link is on the way.
    EXPECT_THAT(
        ValidateAssets(root, {outside}, types, options),
        ElementsAre(outside.string() + " - not inside the assets folder " + root.string() +
                    " (checked against " + std::filesystem::canonical(root).string() + ")"));
    // TearDown removes only root, so this second folder has to be removed here.
    std::filesystem::remove_all(outside);
}

TEST_F(ValidationTest, WithoutTheImporterAnImportedAssetIsMissing) {
    // Leaves out options and with them the .wav importer. The sound file is still on disk, but
    // nothing can turn it into an asset.
    EXPECT_THAT(ValidateAssets(root, {"data"}, types),
                ElementsAre(HasSubstr(
                    "data/Level.asset.json:1 - LevelStorage.music: no asset \"sounds/Hit\"")));
}

TEST_F(ValidationTest, BadSettingsAreReported) {
    // Replaces the good settings from SetUp. Since the layers cannot be read, "Robots" is no
    // longer known and the good template gets a problem too. Its tag gets none, because without a
    // tag list any tag is accepted.
    Write("project.settings.json", R"({"kind": "settings", "layers": 5})");
    EXPECT_THAT(
        ValidateAssets(root, {}, types, options),
        ElementsAre(
            "project.settings.json:1 - layers: expected an array of at most 32 names, found 5",
            HasSubstr("templates/Good.template.json:1 - Good: layer: \"Robots\" is not a layer")));
}

}  // namespace
}  // namespace engine::testing
