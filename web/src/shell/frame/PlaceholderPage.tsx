// Stands in for a page of the route table whose screen is not part of this build yet.

import { Empty } from "../kit";

export function PlaceholderPage({ title }: { title: string }) {
  return (
    <div className="page">
      <Empty title={title} body="This page is not available yet." />
    </div>
  );
}
