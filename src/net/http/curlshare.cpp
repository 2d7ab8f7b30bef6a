#include "net/http/curlshare.h"

#include <array>
#include <mutex>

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

CURLSH* MakeShare()
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURLSH* share = curl_share_init();
    curl_share_setopt(share, CURLSHOPT_LOCKFUNC, LockShare);
    curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, UnlockShare);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    return share;
}
} // namespace

CURLSH* CurlShareHandle()
{
    static CURLSH* const share = MakeShare();
    return share;
}
