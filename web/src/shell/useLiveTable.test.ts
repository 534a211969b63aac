import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { userFilter } from "./liveChange";
import {
  useLiveTable,
  type LiveChannel,
  type LiveClient,
  type LiveTableOptions,
} from "./useLiveTable";

function fakeClient() {
  const channels: Array<{
    name: string;
    filter?: Record<string, string>;
    emit: (payload: unknown) => void;
    setStatus: (status: string) => void;
    removed: boolean;
  }> = [];
  const client: LiveClient = {
    channel(name) {
      const entry = {
        name,
        emit: (_: unknown) => {},
        setStatus: (_: string) => {},
        removed: false,
      } as (typeof channels)[number];
      channels.push(entry);
      const channel: LiveChannel = {
        on(_type, filter, callback) {
          entry.filter = filter;
          entry.emit = callback;
          return channel;
        },
        subscribe(callback) {
          entry.setStatus = callback;
          return channel;
        },
      };
      (channel as unknown as { entry: typeof entry }).entry = entry;
      return channel;
    },
    removeChannel(channel) {
      (channel as unknown as { entry: (typeof channels)[number] }).entry.removed = true;
    },
  };
  return { client, channels };
}

let visibility: DocumentVisibilityState = "visible";
function setVisibility(state: DocumentVisibilityState) {
  visibility = state;
  act(() => {
    document.dispatchEvent(new Event("visibilitychange"));
  });
}
const fire = (type: "focus" | "blur") => act(() => void window.dispatchEvent(new Event(type)));
const advance = (ms: number) => act(() => void vi.advanceTimersByTime(ms));

beforeEach(() => {
  vi.useFakeTimers();
  visibility = "visible";
  vi.spyOn(document, "visibilityState", "get").mockImplementation(() => visibility);
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function mount(options: Partial<LiveTableOptions> = {}) {
  const { client, channels } = fakeClient();
  const onChange = vi.fn();
  const hook = renderHook((props: Partial<LiveTableOptions>) =>
    useLiveTable({
      table: "application_runs",
      enabled: true,
      onChange,
      client,
      ...options,
      ...props,
    }),
  );
  return { ...hook, onChange, channels, channel: () => channels[channels.length - 1]! };
}

describe("subscription", () => {
  it("listens to every change of the table with the given filter on a named channel", () => {
    const { channel } = mount({ filter: userFilter("u-1") });
    expect(channel().name).toMatch(/^live:application_runs:user_id=eq\.u-1:.+/);
    expect(channel().filter).toEqual({
      event: "*",
      schema: "public",
      table: "application_runs",
      filter: "user_id=eq.u-1",
    });
    expect(mount().channel().name).toMatch(/^live:application_runs:\*:/);
  });

  it("reports live on SUBSCRIBED, delayed on any other status, off once disabled", () => {
    const { result, channel, rerender } = mount();
    expect(result.current).toBe("off");
    act(() => channel().setStatus("SUBSCRIBED"));
    expect(result.current).toBe("live");
    act(() => channel().setStatus("CHANNEL_ERROR"));
    expect(result.current).toBe("delayed");
    const first = channel();
    rerender({ enabled: false });
    expect(result.current).toBe("off");
    expect(first.removed).toBe(true);
    act(() => first.setStatus("CLOSED"));
    expect(result.current).toBe("off");
  });

  it("subscribes anew when the filter changes", () => {
    const { channels, rerender } = mount({ filter: userFilter("a") });
    rerender({ filter: userFilter("b") });
    expect(channels.map((c) => c.removed)).toEqual([true, false]);
    expect(channels[1]!.filter?.filter).toBe("user_id=eq.b");
  });
});

describe("changes", () => {
  it("reports one change 300 ms after the last of a burst", () => {
    const { channel, onChange } = mount();
    for (let i = 0; i < 10; i++) {
      act(() => channel().emit({ eventType: "INSERT", new: { id: i }, old: {} }));
      advance(20);
    }
    advance(299 - 20);
    expect(onChange).not.toHaveBeenCalled();
    advance(1);
    expect(onChange.mock.calls).toEqual([["change"]]);
  });

  it("only counts changes that pass the newest acceptance test, given normalised", () => {
    const accept = vi.fn((change) => change.new.dry_run === false);
    const { channel, onChange, rerender } = mount({ accept });
    act(() => channel().emit({ eventType: "INSERT", new: { dry_run: true } }));
    advance(300);
    expect(onChange).not.toHaveBeenCalled();
    expect(accept).toHaveBeenCalledWith({ eventType: "INSERT", new: { dry_run: true }, old: {} });

    const newer = vi.fn(() => true);
    rerender({ accept: newer });
    act(() => channel().emit({ eventType: "UPDATE", new: null, old: "x" }));
    advance(300);
    expect(newer).toHaveBeenCalledWith({ eventType: "UPDATE", new: {}, old: {} });
    expect(onChange.mock.calls).toEqual([["change"]]);
  });
});

describe("heartbeat and return", () => {
  it("a visible screen without changes reports a heartbeat every 60 seconds", () => {
    const { onChange } = mount();
    advance(59_999);
    expect(onChange).not.toHaveBeenCalled();
    advance(1);
    advance(60_000);
    expect(onChange.mock.calls).toEqual([["heartbeat"], ["heartbeat"]]);
  });

  it("a report re-arms the heartbeat", () => {
    const { channel, onChange } = mount();
    advance(50_000);
    act(() => channel().emit({ eventType: "INSERT" }));
    advance(300);
    advance(59_999);
    expect(onChange.mock.calls).toEqual([["change"]]);
    advance(1);
    expect(onChange.mock.calls).toEqual([["change"], ["heartbeat"]]);
  });

  it("reports nothing while hidden and 'return' once when shown again", () => {
    const { onChange } = mount();
    setVisibility("hidden");
    advance(300_000);
    expect(onChange).not.toHaveBeenCalled();
    setVisibility("visible");
    fire("focus");
    expect(onChange.mock.calls).toEqual([["return"]]);
    advance(60_000);
    expect(onChange.mock.calls).toEqual([["return"], ["heartbeat"]]);
  });

  it("a window that loses and regains focus reports 'return' once", () => {
    const { onChange } = mount();
    fire("blur");
    fire("focus");
    fire("focus");
    expect(onChange.mock.calls).toEqual([["return"]]);
  });

  it("a screen mounted while hidden reports 'return' when it becomes visible", () => {
    visibility = "hidden";
    const { onChange } = mount();
    advance(120_000);
    expect(onChange).not.toHaveBeenCalled();
    setVisibility("visible");
    expect(onChange.mock.calls).toEqual([["return"]]);
  });

  it("stops every timer and listener on teardown", () => {
    const { channel, onChange, unmount } = mount();
    act(() => channel().emit({ eventType: "INSERT" }));
    unmount();
    advance(120_000);
    fire("blur");
    fire("focus");
    expect(onChange).not.toHaveBeenCalled();
    expect(channel().removed).toBe(true);
  });

  it("calls the newest onChange without subscribing again", () => {
    const { channels, rerender } = mount();
    const newest = vi.fn();
    rerender({ onChange: newest });
    advance(60_000);
    expect(newest.mock.calls).toEqual([["heartbeat"]]);
    expect(channels).toHaveLength(1);
  });
});
