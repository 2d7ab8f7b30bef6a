#include "net/http/curlshare.h"

#include <array>
#include <mutex>
#include <vector>

namespace {
std::array<std::mutex, CURL_LOCK_DATA_LAST + 1>& ShareLocks()
{
    static std::array<std::mutex, CURL_LOCK_DATA_LAST + 1> locks;
    return locks;
}

void LockShare(CURL*, curl_lock_data data, curl_lock_access, void*)
{
    ShareLocks()[data].lock();
}

void UnlockShare(CURL*, curl_lock_data data, void*)
{
    ShareLocks()[data].unlock();
}

// More idle handles than this are freed rather than kept.
constexpr size_t MaxIdleHandles = 32;

std::mutex& PoolLock()
{
    static std::mutex lock;
    return lock;
}

std::vector<CURL*>& IdleHandles()
{
    static std::vector<CURL*> handles;
    return handles;
}

CURLSH* MakeShare()
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURLSH* share = curl_share_init();
    curl_share_setopt(share, CURLSHOPT_LOCKFUNC, LockShare);
    curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, UnlockShare);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    // Not CURL_LOCK_DATA_CONNECT: libcurl's shared connection cache is not safe across
    // threads (its known bug 11.11) and corrupted the heap under load.
    return share;
}
} // namespace

CURLSH* CurlShareHandle()
{
    static CURLSH* const share = MakeShare();
    return share;
}

CURL* TakeCurlHandle()
{
    CurlShareHandle();
    {
        std::lock_guard lock(PoolLock());
        if (!IdleHandles().empty()) {
            CURL* curl = IdleHandles().back();
            IdleHandles().pop_back();
            return curl;
        }
    }
    return curl_easy_init();
}

void ReturnCurlHandle(CURL* curl)
{
    if (!curl)
        return;
    // Drops every option and callback pointer of the last request; connections stay open.
    curl_easy_reset(curl);
    {
        std::lock_guard lock(PoolLock());
        if (IdleHandles().size() < MaxIdleHandles) {
            IdleHandles().push_back(curl);
            return;
        }
    }
    curl_easy_cleanup(curl);
}
