// A read keyed by an id: the value of exactly the current id, results for an id that is no
// longer current dropped. Without an id it is loaded with nothing.

import { useEffect, useState } from "react";

export interface KeyedRead<T> {
  value: T | null;
  loaded: boolean;
}

export function useKeyedRead<T>(
  id: string | null,
  read: (id: string) => Promise<T | null>,
): KeyedRead<T> {
  const [result, setResult] = useState<{ id: string; value: T | null } | null>(null);
  useEffect(() => {
    if (!id) return;
    let current = true;
    void read(id).then(
      (value) => current && setResult({ id, value }),
      () => current && setResult({ id, value: null }),
    );
    return () => {
      current = false;
    };
  }, [id, read]);
  if (!id) return { value: null, loaded: true };
  return result?.id === id ? { value: result.value, loaded: true } : { value: null, loaded: false };
}
