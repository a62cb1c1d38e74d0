// The rules of crash uploads that need no server: which addresses a release may name, when a report
// is tried again, and what of a dump's module paths leaves the machine.
#include <gtest/gtest.h>
#include <windows.h>
#include <dbghelp.h>

#include <cstddef>

#include "app/crash_dump_contents.h"
#include "app/crash_upload_address.h"
#include "app/crash_upload_queue.h"

using namespace crash;

TEST(CrashUploadAddress, HttpsAnywhereAndPlainHttpOnlyToThisMachine) {
    const auto address = parseUploadAddress(L"HTTPS://crash.example.com:8443/submit?key=1#x");
    ASSERT_TRUE(address);
    EXPECT_TRUE(address->secure);
    EXPECT_EQ(address->host, L"crash.example.com");
    EXPECT_EQ(address->port, 8443);
    EXPECT_EQ(address->path, L"/submit?key=1");
    EXPECT_EQ(parseUploadAddress(L"https://crash.example.com")->path, L"/");
    EXPECT_EQ(parseUploadAddress(L"https://crash.example.com")->port, 443);
    for (const wchar_t* loopback : {L"http://127.0.0.1:5000/up", L"http://localhost/", L"http://127.8.9.10", L"http://[::1]:80/"}) {
        const auto plain = parseUploadAddress(loopback);
        ASSERT_TRUE(plain) << loopback;
        EXPECT_FALSE(plain->secure);
    }
    EXPECT_EQ(parseUploadAddress(L"http://[::1]:81/")->host, L"::1");
    for (const wchar_t* refused :
         {L"http://crash.example.com/", L"http://128.0.0.1/", L"http://127.0.0.1.example.com/", L"ftp://example.com/",
          L"https://user:secret@example.com/", L"https://example.com:0/", L"https://example.com:65536/", L"https://:443/",
          L"https://exa mple.com/", L"example.com", L""})
        EXPECT_FALSE(parseUploadAddress(refused)) << refused;
}

TEST(CrashUploadQueue, TriesAtMostFiveTimesOverADayAndNeverAfterItMayHaveArrived) {
    constexpr ULONGLONG hour = 36000000000ull, first = 1000 * hour;
    EXPECT_EQ(turnOf({}, first), Turn::Send);
    EXPECT_EQ(turnOf({1, UploadStage::Waiting, first}, first), Turn::Send) << "the next start";
    EXPECT_EQ(turnOf({2, UploadStage::Waiting, first}, first + hour - 1), Turn::Later);
    EXPECT_EQ(turnOf({2, UploadStage::Waiting, first}, first + hour), Turn::Send);
    EXPECT_EQ(turnOf({3, UploadStage::Waiting, first}, first + 6 * hour - 1), Turn::Later);
    EXPECT_EQ(turnOf({4, UploadStage::Waiting, first}, first + 24 * hour - 1), Turn::Later) << "the last try a day on";
    EXPECT_EQ(turnOf({4, UploadStage::Waiting, first}, first + 24 * hour), Turn::Send);
    EXPECT_EQ(turnOf({5, UploadStage::Waiting, first}, first + 100 * hour), Turn::GiveUp);
    // Cut off before the request was whole: a failed try. After: it may be the service's already.
    EXPECT_EQ(turnOf({4, UploadStage::Sending, first}, first + 100 * hour), Turn::GiveUp);
    EXPECT_EQ(turnOf({1, UploadStage::Sending, first}, first), Turn::Later);
    EXPECT_EQ(turnOf({0, UploadStage::Committed, first}, first), Turn::InDoubt);
    EXPECT_EQ(turnOf({0, UploadStage::Declined, 0}, first), Turn::Declined);
}

// A dump of two loaded modules and one unloaded one, the way the system writes them.
std::string dumpWithModules(const std::vector<std::wstring>& loaded, const std::wstring& unloaded) {
    std::string bytes(sizeof(MINIDUMP_HEADER) + 2 * sizeof(MINIDUMP_DIRECTORY), '\0');
    auto put = [&](const void* data, size_t size) {
        const size_t at = bytes.size();
        bytes.append(static_cast<const char*>(data), size);
        return static_cast<ULONG32>(at);
    };
    auto putString = [&](const std::wstring& text) {
        const ULONG32 length = static_cast<ULONG32>(text.size() * 2);
        const ULONG32 at = put(&length, sizeof length);
        put(text.c_str(), length + 2);
        return at;
    };
    std::vector<MINIDUMP_MODULE> modules(loaded.size());
    for (size_t i = 0; i < loaded.size(); ++i) modules[i].ModuleNameRva = putString(loaded[i]);
    MINIDUMP_UNLOADED_MODULE gone{};
    gone.ModuleNameRva = putString(unloaded);
    const ULONG32 count = static_cast<ULONG32>(modules.size());
    const ULONG32 list = put(&count, sizeof count);
    put(modules.data(), modules.size() * sizeof(MINIDUMP_MODULE));
    const MINIDUMP_UNLOADED_MODULE_LIST header{sizeof header, sizeof gone, 1};
    const ULONG32 unloadedList = put(&header, sizeof header);
    put(&gone, sizeof gone);
    putString(L"D:\\PLAYERS\\ALICE\\Saves");  // a copy in memory the dump holds
    put("d:\\players\\alice", 16);
    const MINIDUMP_HEADER head{0x504D444Du, 0xA793, 2, sizeof(MINIDUMP_HEADER), 0, {1796754318}, 0};
    const MINIDUMP_DIRECTORY streams[2] = {
        {ModuleListStream, {static_cast<ULONG32>(unloadedList - list), list}},
        {UnloadedModuleListStream, {static_cast<ULONG32>(bytes.size() - unloadedList), unloadedList}}};
    memcpy(bytes.data(), &head, sizeof head);
    memcpy(bytes.data() + sizeof head, streams, sizeof streams);
    return bytes;
}

std::wstring stringAt(const std::string& bytes, ULONG32 rva) {
    ULONG32 length = 0;
    memcpy(&length, bytes.data() + rva, sizeof length);
    return std::wstring(reinterpret_cast<const wchar_t*>(bytes.data() + rva + 4), length / 2);
}

TEST(CrashDumpContents, ModulePathsInAUsersFolderKeepTheFileNameAlone) {
    const std::wstring game = L"D:\\Players\\Alice\\Games\\Skelvane\\Korvex.dll", system = L"C:\\Windows\\System32\\ntdll.dll";
    const std::string original = dumpWithModules({L"C:\\Users\\Alice\\Games\\Skelvane.exe", system, game},
                                                 L"c:\\documents and settings\\alice\\plugin.dll");
    CDumpContents dump(original);
    ASSERT_TRUE(dump.isDump());
    EXPECT_EQ(dump.crashTime(), 1796754318u);
    dump.stripUserFolders(L"D:\\Players\\Alice");
    const std::string& bytes = dump.bytes();
    ASSERT_EQ(bytes.size(), original.size());
    for (const auto& [from, to] : {std::pair{L"C:\\Users\\Alice\\Games\\Skelvane.exe", L"Skelvane.exe"},
                                   std::pair{system.c_str(), system.c_str()}, std::pair{game.c_str(), L"Korvex.dll"},
                                   std::pair{L"c:\\documents and settings\\alice\\plugin.dll", L"plugin.dll"}}) {
        const size_t at = original.find(std::string(reinterpret_cast<const char*>(from), wcslen(from) * 2)) - 4;
        EXPECT_EQ(stringAt(bytes, static_cast<ULONG32>(at)), to);
    }
    EXPECT_EQ(bytes.find("A\0l\0i\0c\0e", 0, 9), std::string::npos) << "the user name is gone";
    for (const std::string& name : {std::string("a\0l\0i\0c\0e", 9), std::string("A\0L\0I\0C\0E", 9), std::string("alice")})
        EXPECT_EQ(bytes.find(name), std::string::npos);
    const std::wstring masked = L"D:\\PLAYERS\\_____\\Saves";
    EXPECT_NE(bytes.find(std::string(reinterpret_cast<const char*>(masked.c_str()), masked.size() * 2)), std::string::npos)
        << "a copy keeps its length, the name masked";
}
