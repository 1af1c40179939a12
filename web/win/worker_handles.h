#pragma once
// The WinINet handles of one request worker. They belong to the worker's
// thread alone: it is the only thread that enters them and the only one that
// closes them, so no handle is ever closed under a call still running on it,
// and its value cannot pass to another request while this one may use it.
// A worker that its caller gave up on is not stopped from outside; the
// time-outs on its request end every wait on the network by themselves.
#include "runtime/scoped.h"

// Closed the request first, then the connection, then the root handle, by
// CloseAll or, however the worker leaves, by the destructor (members go last
// first).
struct WorkerHandles {
  ScopedInternetHandle root;
  ScopedInternetHandle connection;
  ScopedInternetHandle request;

  void CloseAll() {
    request.Reset();
    connection.Reset();
    root.Reset();
  }
};
