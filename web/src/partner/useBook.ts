// The operator's book as a hook. A result is applied only while its membership is still the
// current one and no later read has started; a failed refresh keeps the book it had.

import { useCallback, useEffect, useRef, useState } from "react";
import { backendClient, type BackendClient } from "../shell/backendClient";
import type { PartnerMembership } from "./accountMode";
import type { BookEntry } from "./book";
import { readBook as defaultReadBook, type BookRead } from "./bookReader";

export interface BookState {
  book: BookEntry[];
  loaded: boolean;
  failed: boolean;
  /** Re-reads; resolves to the new book, or null when the read failed or was overtaken. */
  refresh(): Promise<BookEntry[] | null>;
}

type ReadBook = (client: BackendClient, membership: PartnerMembership | null) => Promise<BookRead>;

export function bookKey(membership: PartnerMembership | null): string {
  return JSON.stringify(
    membership ? [membership.memberId, membership.role, membership.partnerCompanyId] : null,
  );
}

interface Stored {
  key: string;
  book: BookEntry[];
  loaded: boolean;
  failed: boolean;
}

const freshState = (key: string): Stored => ({ key, book: [], loaded: false, failed: false });

export function useBook(
  membership: PartnerMembership | null,
  client: BackendClient = backendClient,
  readBook: ReadBook = defaultReadBook,
): BookState {
  const key = bookKey(membership);
  const [stored, setStored] = useState<Stored>(() => freshState(key));
  const generation = useRef(0);
  const currentKey = useRef(key);
  currentKey.current = key;
  const latestMembership = useRef(membership);
  latestMembership.current = membership;

  const read = useCallback(
    async (forKey: string, first: boolean): Promise<BookEntry[] | null> => {
      const mine = ++generation.current;
      const applies = () => currentKey.current === forKey && generation.current === mine;
      let result: BookRead;
      try {
        result = await readBook(client, latestMembership.current);
      } catch (error) {
        console.warn("[useBook] book read failed:", error);
        result = { ok: false };
      }
      if (!applies()) return null;
      if (result.ok) {
        setStored({ key: forKey, book: result.book, loaded: true, failed: false });
        return result.book;
      }
      setStored((previous) => ({
        key: forKey,
        book: first || previous.key !== forKey ? [] : previous.book,
        loaded: true,
        failed: true,
      }));
      return null;
    },
    [client, readBook],
  );

  useEffect(() => {
    setStored(freshState(key));
    void read(key, true);
  }, [key, read]);

  const refresh = useCallback(() => {
    if (currentKey.current !== key) return Promise.resolve(null);
    return read(key, false);
  }, [key, read]);

  if (stored.key !== key) return { ...freshState(key), refresh };
  return { book: stored.book, loaded: stored.loaded, failed: stored.failed, refresh };
}
