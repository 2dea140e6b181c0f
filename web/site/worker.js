// SPDX-License-Identifier: MIT
// The page's work that may take longer than a frame, off the page's thread:
// a second instance of the same module (the same .wasm, from the cache)
// makes the files to save and the yield of the boards. The page posts
// { id, kind, name, args } and gets back { id, kind, result }, result being
// what the module's function `name` returns for `args`. Of the requests of
// one kind that wait, only the latest is answered: the page shows no other.
// The listener is there from the start: a request that comes while the
// module loads waits for it.
const loaded = import('./index.js').then(({ binding }) => binding);
loaded.catch(() => self.postMessage({ failed: true }));

const waiting = new Map();  // kind -> the latest request of that kind
let scheduled = false;

function answer(binding) {
  scheduled = false;
  const requests = [...waiting.values()];
  waiting.clear();
  for (const { id, kind, name, args } of requests) {
    self.postMessage({ id, kind, result: binding[name](...args) });
  }
}

self.addEventListener('message', ({ data }) => {
  waiting.set(data.kind, data);
  if (!scheduled) loaded.then((binding) => setTimeout(() => answer(binding), 0), () => {});
  scheduled = true;
});
