#pragma once
// Frees what a long list or its history lets go of all at once on a worker
// thread: a few hundred thousand kits take a noticeable time to free, and
// the window answers at once instead. What is handed over must be held by
// no one else on the window's side but through reference counts (kits,
// implicitly shared rows and texts), which are safe to drop on any thread.
// The application waits for the worker as it ends.

#include <QThreadPool>

#include <utility>

template <class T>
void freeAside(T&& held)
{
    auto* aside = new T(std::forward<T>(held));
    QThreadPool::globalInstance()->start([aside] { delete aside; });
}
