#include "net/http/curlshare.h"

#include <array>
#include <mutex>
#include <vector>

namespace {
std::array<std::mutex, CURL_LOCK_DATA_LAST + 1>& ShareLocks()
{
    // Never destroyed: a request still running on another thread at exit may lock it.
    static auto* locks = new std::array<std::mutex, CURL_LOCK_DATA_LAST + 1>;
    return *locks;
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

// The share handle and the idle easy handles. The bookkeeping itself is never destroyed, since a
// worker thread may still give a handle back while static objects are being destroyed; the
// libcurl handles it holds are freed by TCurlPoolCloser at exit.
struct TCurlPool
{
    std::mutex Lock;
    CURLSH* Share = nullptr;
    std::vector<CURL*> Idle;
    // Handles out with a request; the share handle can only be freed once none is.
    size_t Lent = 0;
    bool Closed = false;
};

CURLSH* MakeShare()
{
    CURLSH* share = curl_share_init();
    curl_share_setopt(share, CURLSHOPT_LOCKFUNC, LockShare);
    curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, UnlockShare);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    // Not CURL_LOCK_DATA_CONNECT: libcurl's shared connection cache is not safe across
    // threads (its known bug 11.11) and corrupted the heap under load.
    return share;
}

// Called with no handle lent and the pool closed, so no request can still be using the share.
// libcurl's global state is left alone: a stream reader thread may still be running at exit,
// and the operating system reclaims it.
void FreeShare(TCurlPool& pool)
{
    CURLSH* share = nullptr;
    {
        std::lock_guard lock(pool.Lock);
        std::swap(share, pool.Share);
    }
    if (share)
        curl_share_cleanup(share);
}

// Frees the pool's libcurl handles when the process exits. A handle still out with a request
// (a thread that outlives main) is freed when it comes back; the last one back frees the share.
struct TCurlPoolCloser
{
    TCurlPool& Pool;
    ~TCurlPoolCloser()
    {
        std::vector<CURL*> idle;
        bool freeShare = false;
        {
            std::lock_guard lock(Pool.Lock);
            Pool.Closed = true;
            idle.swap(Pool.Idle);
            freeShare = Pool.Lent == 0;
        }
        for (CURL* curl : idle)
            curl_easy_cleanup(curl);
        if (freeShare)
            FreeShare(Pool);
    }
};

TCurlPool& Pool()
{
    static TCurlPool* const pool = [] {
        EnsureCurlGlobal();
        auto* made = new TCurlPool;
        made->Share = MakeShare();
        return made;
    }();
    // Made after the pool, so destroyed at exit before anything the pool was made from.
    static TCurlPoolCloser closer{*pool};
    return *pool;
}
} // namespace

void EnsureCurlGlobal()
{
    static const bool done = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)done;
}

CURLSH* CurlShareHandle()
{
    TCurlPool& pool = Pool();
    std::lock_guard lock(pool.Lock);
    return pool.Share;
}

CURL* TakeCurlHandle()
{
    TCurlPool& pool = Pool();
    {
        std::lock_guard lock(pool.Lock);
        if (pool.Closed)
            return nullptr;
        ++pool.Lent;
        if (!pool.Idle.empty()) {
            CURL* curl = pool.Idle.back();
            pool.Idle.pop_back();
            return curl;
        }
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        std::lock_guard lock(pool.Lock);
        --pool.Lent;
    }
    return curl;
}

void ReturnCurlHandle(CURL* curl)
{
    if (!curl)
        return;
    TCurlPool& pool = Pool();
    // Drops every option and callback pointer of the last request; connections stay open.
    curl_easy_reset(curl);
    bool lastOutAfterClose = false;
    {
        std::lock_guard lock(pool.Lock);
        --pool.Lent;
        if (!pool.Closed && pool.Idle.size() < MaxIdleHandles) {
            pool.Idle.push_back(curl);
            return;
        }
        lastOutAfterClose = pool.Closed && pool.Lent == 0;
    }
    curl_easy_cleanup(curl);
    if (lastOutAfterClose)
        FreeShare(pool);
}
